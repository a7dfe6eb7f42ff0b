#include "store/row_names.h"

#include "base/error.h"
#include "store/module.h"

namespace hv::store {
namespace {

class ModuleRowNames : public core::NameSource {
 public:
  ModuleRowNames(std::weak_ptr<Module> module, CaptionReader caption, std::string closedMessage)
      : module_(std::move(module)), caption_(caption), closedMessage_(std::move(closedMessage)) {}

  core::NameTable Load(const core::KeyPool& keys, std::u16string_view lang) const override {
    std::shared_ptr<Module> m = module_.lock();
    if (!m) Fail(ErrorKind::NoModule, closedMessage_);
    auto hold = m->Lock();
    core::NameTable names(keys.size());
    for (uint32_t k = 0; k < keys.size(); ++k) {
      try {
        names.Set(k, caption_(*m, keys[k], lang));
      } catch (const Error& e) {
        names.SetFailure(k, e);
      }
    }
    return names;
  }

 private:
  std::weak_ptr<Module> module_;
  CaptionReader caption_;
  std::string closedMessage_;
};

}  // namespace

std::shared_ptr<const core::NameSource> RowNames(std::weak_ptr<Module> module,
                                                 CaptionReader caption, std::string closedMessage) {
  return std::make_shared<const ModuleRowNames>(std::move(module), caption, std::move(closedMessage));
}

}  // namespace hv::store

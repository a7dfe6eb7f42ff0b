#include "xml_document.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <memory>

#include "input_file.h"

namespace hvcal::db {
namespace {

struct Reading {
  const std::string& file;
  Problems& problems;
  bool refused = false;
};

void CollectErrors(void* context, xmlErrorPtr error) {
  if (error->level < XML_ERR_ERROR) return;
  auto& problems = *static_cast<Problems*>(context);
  std::string message = error->message ? error->message : "malformed XML";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  problems.push_back({At(error->file ? error->file : "?", error->line), message});
}

// Called at "<!DOCTYPE name", before any declaration inside it is read.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  auto* reading = static_cast<Reading*>(parser->_private);
  reading->problems.push_back(
      {At(reading->file, parser->input ? parser->input->line : 1),
       "a DOCTYPE: production-calendar XML has no DTD (entities are not read)"});
  reading->refused = true;
  xmlStopParser(parser);
}

}  // namespace

xmlDoc* ReadXmlDocument(const std::string& file, Problems& problems) {
  std::string text, why;
  if (!ReadInputFile(file, text, why)) {
    problems.push_back({file, why});
    return nullptr;
  }
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> parser(xmlNewParserCtxt(),
                                                                     xmlFreeParserCtxt);
  if (!parser) throw std::bad_alloc();
  Reading reading{file, problems};
  parser->_private = &reading;
  parser->sax->internalSubset = RefuseDoctype;
  xmlSetStructuredErrorFunc(&problems, CollectErrors);
  xmlDoc* doc = xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()),
                                  file.c_str(), nullptr, XML_PARSE_NONET);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (doc && reading.refused) {  // what was read before the DOCTYPE is no document
    xmlFreeDoc(doc);
    return nullptr;
  }
  return doc;
}

}  // namespace hvcal::db

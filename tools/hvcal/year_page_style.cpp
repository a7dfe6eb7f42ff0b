#include "year_page_style.h"

namespace hvcal::cli {
namespace {

// The page box is the A4 sheet less its margins, a little short of it so that rounding
// never pushes the last line onto a second sheet. The months take what the header and the
// tables below leave.
const char* kCommon = R"(
* { box-sizing: border-box; }
html, body { margin: 0; }
body { font-family: "DejaVu Sans", "Noto Sans", "WenQuanYi Micro Hei", Arial, sans-serif;
       color: #111; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
@media screen {
  body { background: #8a8a8a; padding: 10mm 0; }
  .page { margin: 0 auto; background: #fff; box-shadow: 0 0 0 8mm #fff, 0 0 3mm 8mm rgba(0,0,0,.35); }
}
.page { display: flex; flex-direction: column; gap: 2.5mm; overflow: visible; }
header { display: flex; justify-content: space-between; align-items: flex-start; gap: 6mm; }
header .title { flex: 1 1 auto; }
header ul.legend { flex: none; }
h1 { font-size: 26pt; line-height: 1.05; margin: 0; }
h1 .year { color: #a01818; }
.sub { font-size: 9pt; color: #333; margin-top: 1.2mm; }
.status { display: inline-block; margin-top: 1.5mm; padding: 0.4mm 2mm; border: 0.5mm dashed #111;
          font-size: 9pt; font-weight: bold; }
ul.legend { display: grid; grid-auto-flow: column; gap: 0.8mm 4mm; margin: 0; padding: 0;
            list-style: none; font-size: 7.5pt; }
ul.legend li { display: flex; align-items: center; gap: 1.5mm; }
ul.legend span { display: inline-block; width: 7mm; height: 5.2mm; line-height: 5.2mm;
                 text-align: center; font-size: 10pt; flex: none; }
.months { flex: 1 1 0; min-height: 0; display: grid; }
.month { display: grid; grid-template-rows: auto 1fr; min-height: 0; }
.month h2 { margin: 0 0 0.6mm 0.6mm; }
.month table { width: 100%; height: 100%; table-layout: fixed; border-collapse: separate;
               border-spacing: 0.6mm; }
.month th { font-weight: normal; color: #444; height: 4mm; font-size: 8pt; }
.month td { text-align: center; vertical-align: middle; line-height: 1; padding: 0; }
.wk { background: #fff; }
.we { background: #e2e2e2; color: #a01818; }
.ho { background: #a01818; color: #fff; font-weight: bold; }
.to { background: repeating-linear-gradient(135deg, #dc9a9a 0 0.9mm, #fff 0.9mm 1.8mm);
      color: #6d0000; font-weight: bold; }
.tw { box-shadow: inset 0 0 0 0.55mm #111; font-weight: bold; }
.sh::after { content: "*"; font-size: 75%; vertical-align: 0.35em; }
.pd { background: linear-gradient(135deg, #e6b0b0 0 50%, #fff 50%); }
.pd::after { content: "½"; font-size: 70%; vertical-align: 0.35em; }
.sh.pd::after { content: "*½"; }
.lower { display: grid; gap: 2mm 6mm; }
h3 { font-size: 9pt; margin: 0 0 0.8mm; }
table.norms { width: 100%; border-collapse: collapse; font-size: 6.6pt; }
table.norms th, table.norms td { border: 0.2mm solid #999; padding: 0.25mm 0.45mm; text-align: right;
                                 white-space: nowrap; }
table.norms tbody th { text-align: left; font-weight: normal; white-space: normal; line-height: 1.1; }
table.norms thead th { font-size: 6.2pt; white-space: normal; text-align: center; line-height: 1.1; }
table.norms .sum { background: #eee; font-weight: bold; }
table.norms .year { background: #d8d8d8; }
table.norms tr.hours td { color: #000; }
.note { font-size: 7pt; color: #444; margin: 0.8mm 0 0; }
ul.days { margin: 0; padding: 0; list-style: none; line-height: 1.25; column-gap: 4mm; }
ul.days li { break-inside: avoid; }
ul.days .mark { display: inline-block; width: 2.8mm; height: 2.8mm; margin-right: 1mm;
                vertical-align: -0.3mm; border: 0.2mm solid #999; font-size: 6pt; line-height: 2.8mm;
                text-align: center; overflow: hidden; }
ul.days .mark::after { vertical-align: top; font-size: 100%; }
.sub span { white-space: nowrap; }
ul.days i { color: #555; font-style: normal; }
)";

const char* kPortrait = R"(
@page { size: A4 portrait; margin: 8mm; }
.page { width: 194mm; height: 280mm; }
ul.legend { grid-template-rows: repeat(3, auto); }
.months { grid-template-columns: repeat(3, 1fr); grid-template-rows: repeat(4, 1fr); gap: 3mm 6mm; }
.month h2 { font-size: 12pt; }
.month td { font-size: 12pt; }
ul.days { columns: 3; font-size: 7.2pt; }
ul.days.many { columns: 4; font-size: 6.5pt; }
ul.days.most { columns: 5; font-size: 5.8pt; }
)";

const char* kLandscape = R"(
@page { size: A4 landscape; margin: 8mm; }
.page { width: 281mm; height: 193mm; }
ul.legend { grid-template-rows: repeat(2, auto); }
table.norms { font-size: 6.2pt; }
.months { grid-template-columns: repeat(4, 1fr); grid-template-rows: repeat(3, 1fr); gap: 2mm 7mm; }
.month h2 { font-size: 10.5pt; margin-bottom: 0.3mm; }
.month th { height: 3.2mm; font-size: 7pt; }
.month td { font-size: 10.5pt; }
.lower { grid-template-columns: max-content minmax(0, 1fr); }
ul.days { columns: 2; font-size: 6.2pt; }
ul.days.many { columns: 3; font-size: 5.8pt; }
ul.days.most { columns: 4; font-size: 5.2pt; }
)";

}  // namespace

std::string YearPageStyle(bool landscape) {
  return std::string(kCommon) + (landscape ? kLandscape : kPortrait);
}

}  // namespace hvcal::cli

// The prompt's main message: a template by order type and shut-off state
// (the setup's custom message before the resource string), filled with the
// buttons' captions, the printer, the list of low inks and the borders.
#include <cwctype>

#include "monitor/core/ink_order/ink_order_info.h"
#include "monitor/core/status/text_template.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// What a template's arguments stand for.
enum Arg { B1, B2, P, L, b1, b2, b3 };

struct MessageRow {
  int orderType;
  CustomText custom;
  int stringId[2];                 // by shut-off state 0, 1
  std::vector<Arg> args[2][2];     // [shut-off][style 1, style 3]
};

const MessageRow kMessageRows[] = {
    {kOrderTypeMenu, kCustomMsgMenu, {IDS_INKORDER_MSG_MENU, IDS_INKORDER_SHUTOFF_MENU},
     {{{B1, P}, {B1}}, {{B1, L}, {B1, L}}}},
    {kOrderTypeAuto20, kCustomMsg20, {IDS_INKORDER_MSG_20, IDS_INKORDER_SHUTOFF_20},
     {{{L, b1, B1, P, B2, b2}, {L, b1, B1, B2, b2}}, {{B1, L, B2}, {L, B1, B2}}}},
    {kOrderTypeAuto10, kCustomMsg10, {IDS_INKORDER_MSG_10, IDS_INKORDER_SHUTOFF_10},
     {{{L, b2, B1, P, B2, b3}, {L, b2, B1, B2, b3}}, {{B1, L, B2}, {L, B1, B2}}}},
    {kOrderTypeAuto05, kCustomMsg05, {IDS_INKORDER_MSG_05, IDS_INKORDER_SHUTOFF_05},
     {{{L, b3, B1, P}, {L, b3, B1, B2}}, {{B1, L, B2}, {L, B1, B2}}}},
    {kOrderTypeAuto00, kCustomMsg00, {IDS_INKORDER_MSG_00, IDS_INKORDER_SHUTOFF_00},
     {{{L, B1, P}, {L, B1}}, {{B1, L}, {L, B1}}}},
};

// The style text as a decimal number; -1 when it is none.
int StyleOf(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i])) ++i;
  int value = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && digits < 9; ++i, ++digits) {
    value = value * 10 + (text[i] - L'0');
  }
  return digits == 0 ? -1 : value;
}

// A second text on one line: the meters stack its cartridge numbers on
// lines of their own, the list keeps one ink to a line and joins them with
// "/", as the cartridge texts themselves do.
std::wstring OneLine(const std::wstring& text) {
  std::wstring line;
  line.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    line += (c == L'\r' || c == L'\n') ? L'/' : c;
  }
  return line;
}

}  // namespace

int CInkOrderInfo::GetMainMessage(const InkOrderResources* resources, const std::array<int, kMaxOrderInks>& secondLine,
                                  std::wstring& out) const {
  out.clear();
  if (!resources) return 0;
  const int border = GetBorderByType(orderType_);
  std::wstring list = L"\r\n";
  for (size_t k = 0; k < static_cast<size_t>(kMaxOrderInks); ++k) {
    if (!(quantities_[k] < border || quantities_[k] == 0)) continue;
    std::wstring line = inks_[k].first;
    if (secondLine[k] == 1 && !inks_[k].second.empty()) line += L" " + OneLine(inks_[k].second);
    list += line + L"\r\n";
  }

  std::wstring styleText;
  const int style = resources->LoadText(IDS_INKORDER_MSG_STYLE, styleText) ? StyleOf(styleText) : -1;
  if (style != 1 && style != 3) return 0;

  const MessageRow* row = nullptr;
  for (const MessageRow& r : kMessageRows) {
    if (r.orderType == orderType_) row = &r;
  }
  if (!row) return 0;
  if (shutOff_ != 0 && shutOff_ != 1) return 1;

  std::wstring button1 = custom_[kCustomBtnWhereToBuy];
  if (button1.empty()) resources->LoadText(IDS_INKORDER_BTN_WHERETOBUY, button1);
  std::wstring button2 = custom_[kCustomBtnRemindMeLater];
  if (button2.empty()) resources->LoadText(IDS_INKORDER_BTN_REMINDLATER, button2);

  std::vector<TemplateArg> args;
  for (Arg a : row->args[shutOff_][style == 1 ? 0 : 1]) {
    switch (a) {
      case B1: args.push_back(TemplateArg::Text(button1)); break;
      case B2: args.push_back(TemplateArg::Text(button2)); break;
      case P: args.push_back(TemplateArg::Text(printerName_)); break;
      case L: args.push_back(TemplateArg::Text(list)); break;
      case b1: args.push_back(TemplateArg::Int(borders_[0])); break;
      case b2: args.push_back(TemplateArg::Int(borders_[1])); break;
      case b3: args.push_back(TemplateArg::Int(borders_[2])); break;
    }
  }
  // The setup's message first; one that does not fit its values gives way
  // to the resource string, and a resource string that does not fit is
  // shown as it stands.
  const std::wstring& custom = custom_[row->custom];
  if (!custom.empty() && FormatTemplateArgs(custom, args, out)) return 1;
  std::wstring resource;
  resources->LoadText(row->stringId[shutOff_], resource);
  FormatTemplateArgs(resource, args, out);
  return 1;
}

}  // namespace pellark

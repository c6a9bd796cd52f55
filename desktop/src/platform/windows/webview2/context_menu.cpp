#include "context_menu.h"

#include <array>

#include "com_handler.h"

namespace vlt {
namespace {

constexpr std::array<std::wstring_view, 10> kKept = {
    L"cut", L"copy", L"paste", L"pasteAndMatchStyle", L"selectAll", L"undo", L"redo", L"emoji", L"spellCheck",
    L"spellcheck"};

struct Item {
  bool separator = false;
  bool kept = false;
};

Item look_at(ICoreWebView2ContextMenuItemCollection* items, UINT32 index) {
  ComPtr<ICoreWebView2ContextMenuItem> item;
  if (FAILED(items->GetValueAtIndex(index, item.put())) || !item) return {};
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
  item->get_Kind(&kind);
  if (kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR) return {true, true};
  CoString name;
  if (FAILED(item->get_Name(name.put()))) return {};
  return {false, keeps_menu_item(name.get())};
}

}  // namespace

bool keeps_menu_item(std::wstring_view name) {
  for (std::wstring_view kept : kKept) {
    if (name == kept) return true;
  }
  return false;
}

HRESULT trim_context_menu(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  if (FAILED(args->get_MenuItems(items.put())) || !items) return args->put_Handled(TRUE);
  UINT32 count = 0;
  items->get_Count(&count);
  // Backwards, so an index stays right after a removal; a separator stays only between kept items.
  bool after_kept = false;  // what follows the current index, once trimmed, starts with a kept item
  for (UINT32 i = count; i-- > 0;) {
    Item item = look_at(items.get(), i);
    bool keep = item.separator ? after_kept : item.kept;
    if (!keep) {
      items->RemoveValueAtIndex(i);
      continue;
    }
    after_kept = !item.separator;
  }
  // A separator left at the top.
  items->get_Count(&count);
  if (count && look_at(items.get(), 0).separator) items->RemoveValueAtIndex(0);
  items->get_Count(&count);
  if (!count) return args->put_Handled(TRUE);
  return S_OK;
}

}  // namespace vlt

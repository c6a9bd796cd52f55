// The right-click menu keeps what editing text needs and loses the browser's own items, with no
// separator left at an end or doubled.
#include "context_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stand_ins.h"
#include "wide_text.h"

namespace vlt {
namespace {

using test::give;
using test::Unknown;

struct StandInItem : Unknown<ICoreWebView2ContextMenuItem> {
  std::wstring name;  // "-" is a separator
  HRESULT STDMETHODCALLTYPE get_Name(LPWSTR* v) override { return give(name, v); }
  HRESULT STDMETHODCALLTYPE get_Label(LPWSTR* v) override { return give(name, v); }
  HRESULT STDMETHODCALLTYPE get_CommandId(INT32* v) override { *v = 0; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_ShortcutKeyDescription(LPWSTR* v) override { return give(L"", v); }
  HRESULT STDMETHODCALLTYPE get_Icon(IStream** v) override { *v = nullptr; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND* v) override {
    *v = name == L"-" ? COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR : COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_IsEnabled(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsEnabled(BOOL* v) override { *v = TRUE; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_IsChecked(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsChecked(BOOL* v) override { *v = FALSE; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Children(ICoreWebView2ContextMenuItemCollection**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_CustomItemSelected(ICoreWebView2CustomItemSelectedEventHandler*,
                                                   EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_CustomItemSelected(EventRegistrationToken) override { return E_NOTIMPL; }
};

struct StandInItems : Unknown<ICoreWebView2ContextMenuItemCollection> {
  std::vector<StandInItem> items;
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* v) override { *v = static_cast<UINT32>(items.size()); return S_OK; }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 i, ICoreWebView2ContextMenuItem** v) override {
    if (i >= items.size()) return E_INVALIDARG;
    *v = &items[i];
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveValueAtIndex(UINT32 i) override {
    if (i >= items.size()) return E_INVALIDARG;
    items.erase(items.begin() + i);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InsertValueAtIndex(UINT32, ICoreWebView2ContextMenuItem*) override { return E_NOTIMPL; }
};

struct StandInMenuArgs : Unknown<ICoreWebView2ContextMenuRequestedEventArgs> {
  StandInItems menu;
  BOOL handled = FALSE;
  HRESULT STDMETHODCALLTYPE get_MenuItems(ICoreWebView2ContextMenuItemCollection** v) override { *v = &menu; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_ContextMenuTarget(ICoreWebView2ContextMenuTarget**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Location(POINT* v) override { *v = {}; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_SelectedCommandId(INT32) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_SelectedCommandId(INT32* v) override { *v = -1; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL v) override { handled = v; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* v) override { *v = handled; return S_OK; }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral**) override { return E_NOTIMPL; }
};

std::wstring trimmed(const std::vector<std::wstring>& names, BOOL* handled = nullptr) {
  StandInMenuArgs args;
  for (const auto& n : names) args.menu.items.push_back([&] { StandInItem i; i.name = n; return i; }());
  trim_context_menu(&args);
  if (handled) *handled = args.handled;
  std::wstring out;
  for (const auto& i : args.menu.items) out += (out.empty() ? L"" : L" ") + i.name;
  return out;
}

TEST(ContextMenu, KeepsEditingAndDropsTheBrowsersOwnItems) {
  const struct {
    std::vector<std::wstring> menu;
    const wchar_t* left;
  } cases[] = {
      // A text field: the editing items stay, the browser's go with their separators.
      {{L"undo", L"redo", L"-", L"cut", L"copy", L"paste", L"-", L"selectAll", L"-", L"inspectElement"},
       L"undo redo - cut copy paste - selectAll"},
      // The page itself: back, reload, save, print, inspect.
      {{L"back", L"forward", L"reload", L"-", L"saveAs", L"print", L"-", L"inspectElement"}, L""},
      // Selected text: copy stays, no separator at either end or twice.
      {{L"-", L"copy", L"-", L"-", L"print", L"-"}, L"copy"},
      {{L"copy", L"-", L"createQrCode", L"-", L"paste"}, L"copy - paste"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimmed(c.menu), c.left) << from_wide(c.left);
}

TEST(ContextMenu, OpensNoMenuWhenNothingIsLeft) {
  BOOL handled = FALSE;
  trimmed({L"back", L"reload"}, &handled);
  EXPECT_TRUE(handled);
  trimmed({L"copy"}, &handled);
  EXPECT_FALSE(handled);
}

}  // namespace
}  // namespace vlt

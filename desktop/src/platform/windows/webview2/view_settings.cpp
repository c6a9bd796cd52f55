#include "view_settings.h"

#include "com_handler.h"

namespace vlt {

void apply_view_settings(ICoreWebView2Settings* settings, bool menu_trimmed) {
  if (!settings) return;
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  // Without a way to trim it, the menu goes whole; cutting, copying and pasting by keyboard stay.
  settings->put_AreDefaultContextMenusEnabled(menu_trimmed ? TRUE : FALSE);
  ComPtr<ICoreWebView2Settings> held(settings);
  settings->AddRef();
  // Browser keys only: editing and movement keys still reach the page.
  if (auto third = held.as<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3)) {
    third->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  if (auto fourth = held.as<ICoreWebView2Settings4>(IID_ICoreWebView2Settings4)) {
    fourth->put_IsPasswordAutosaveEnabled(FALSE);
    fourth->put_IsGeneralAutofillEnabled(FALSE);
  }
  if (auto sixth = held.as<ICoreWebView2Settings6>(IID_ICoreWebView2Settings6)) {
    sixth->put_IsSwipeNavigationEnabled(FALSE);
  }
  if (auto eighth = held.as<ICoreWebView2Settings8>(IID_ICoreWebView2Settings8)) {
    eighth->put_IsReputationCheckingRequired(FALSE);
  }
}

}  // namespace vlt

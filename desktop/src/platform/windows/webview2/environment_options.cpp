#include "environment_options.h"

#include <atomic>
#include <string>
#include <vector>

#include "local_origin.h"
#include "wide_text.h"

namespace vlt {
namespace {

// Hands the caller its own copy. The extra character is the terminator: a text of 5 characters
// takes 6 * 2 = 12 bytes, as wchar_t has two bytes on Windows. wstring::copy writes no terminator,
// so it is set separately.
HRESULT copy_out(const std::wstring& text, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  text.copy(*out, text.size());
  (*out)[text.size()] = L'\0';
  return S_OK;
}

// The count behind AddRef and Release. It starts at one, and drop returns the value after the
// decrement, so just the call that reaches zero deletes the object. Being atomic, it can be
// changed from several threads.
class Counted {
 protected:
  ULONG add() { return ++refs_; }
  ULONG drop() { return --refs_; }
  virtual ~Counted() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

class SchemeRegistration final : public ICoreWebView2CustomSchemeRegistration, Counted {
 public:
  explicit SchemeRegistration(std::wstring name) : name_(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICoreWebView2CustomSchemeRegistration)) {
      *out = static_cast<ICoreWebView2CustomSchemeRegistration*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return add(); }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = drop();
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return copy_out(name_, name); }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override { *value = TRUE; return S_OK; }
  // Accepted and dropped, like the other empty setters here: the getters keep giving their fixed
  // answers.
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return S_OK; }
  // Only the page itself may request the scheme's addresses.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR)));
    if (!*origins) return E_OUTOFMEMORY;
    // The caller frees the array and each string in it separately, so they are two allocations. If
    // the string fails, the array is freed here and the caller gets null.
    HRESULT hr = copy_out(to_wide(kLocalOrigin), *origins);
    if (FAILED(hr)) {
      CoTaskMemFree(*origins);
      *origins = nullptr;
      return hr;
    }
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override { *value = TRUE; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return S_OK; }

 private:
  std::wstring name_;
};

class Options final : public ICoreWebView2EnvironmentOptions, public ICoreWebView2EnvironmentOptions4, Counted {
 public:
  Options(std::wstring arguments, std::wstring language)
      : arguments_(std::move(arguments)),
        language_(std::move(language)),
        scheme_(new SchemeRegistration(to_wide(kLocalScheme))) {}
  ~Options() override { scheme_->Release(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions*>(this);
    } else if (IsEqualIID(riid, IID_ICoreWebView2EnvironmentOptions4)) {
      *out = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return add(); }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = drop();
    if (!left) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return copy_out(arguments_, value); }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override { arguments_ = value ? value : L""; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return copy_out(language_, value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override { language_ = value ? value : L""; return S_OK; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return copy_out(kTargetRuntimeVersion, value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override { *value = FALSE; return S_OK; }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(UINT32* count,
                                                         ICoreWebView2CustomSchemeRegistration*** out) override {
    *out = static_cast<ICoreWebView2CustomSchemeRegistration**>(CoTaskMemAlloc(sizeof(void*)));
    if (!*out) return E_OUTOFMEMORY;
    scheme_->AddRef();
    (*out)[0] = scheme_;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
    return S_OK;
  }

 private:
  std::wstring arguments_;
  std::wstring language_;
  SchemeRegistration* scheme_;
};

}  // namespace

ICoreWebView2EnvironmentOptions* make_environment_options(const std::wstring& browser_arguments,
                                                          const std::wstring& language) {
  return new Options(browser_arguments, language);
}

}  // namespace vlt

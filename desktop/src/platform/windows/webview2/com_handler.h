// COM objects without WRL (MinGW has none): a WebView2 event or completion handler around a
// std::function, reference counted, answering QueryInterface for IUnknown and its own interface.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace vlt {

template <class Interface, class... Args>
class ComHandler final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;
  // Starts with one reference, which the caller hands on (or releases).
  static Interface* make(REFIID iid, Function fn) { return new ComHandler(iid, std::move(fn)); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return fn_ ? fn_(args...) : S_OK; }

 private:
  ComHandler(REFIID iid, Function fn) : iid_(iid), fn_(std::move(fn)) {}
  ~ComHandler() = default;
  IID iid_;
  Function fn_;
  std::atomic<ULONG> refs_{1};
};

// Owns one reference of a COM object.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* adopt) : p_(adopt) {}
  ComPtr(const ComPtr& other) : p_(other.p_) { if (p_) p_->AddRef(); }
  ComPtr& operator=(ComPtr other) { std::swap(p_, other.p_); return *this; }
  ~ComPtr() { if (p_) p_->Release(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** put() { reset(); return &p_; }
  void reset() { if (p_) p_->Release(); p_ = nullptr; }
  // Another interface of the same object, or empty.
  template <class U>
  ComPtr<U> as(REFIID iid) const {
    ComPtr<U> other;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

// A string the callee allocated with CoTaskMemAlloc, freed here.
class CoString {
 public:
  ~CoString() { CoTaskMemFree(p_); }
  LPWSTR* put() { return &p_; }
  const wchar_t* get() const { return p_ ? p_ : L""; }

 private:
  LPWSTR p_ = nullptr;
};

}  // namespace vlt

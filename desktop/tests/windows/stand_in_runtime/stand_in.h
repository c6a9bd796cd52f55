// What every object of the stand-in runtime shares: the call record, later work on the calling
// thread, event registrations and reference counting.
#pragma once

#include "webview2.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stand_in {

// One line of the record (the file VLT_STAND_IN_LOG names), with the milliseconds since the start.
void record(std::string_view line);
std::string utf8(const wchar_t* text);
std::wstring wide(std::string_view text);
std::string hex(HRESULT hr);

inline HRESULT not_implemented(const char* method) {
  record(std::string("call ") + method + " -> E_NOTIMPL");
  return E_NOTIMPL;
}

// Runs `work` on the calling thread's message loop after `ms` milliseconds: the runtime answers
// and raises events later, never inside the call that asked.
void later(unsigned ms, std::function<void()> work);

// A string handed to the program, which frees it with CoTaskMemFree.
HRESULT give(std::wstring_view text, LPWSTR* out);

// Owns one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* adopt) : p_(adopt) {}
  static Ref share(T* p) { if (p) p->AddRef(); return Ref(p); }
  Ref(const Ref& o) : p_(o.p_) { if (p_) p_->AddRef(); }
  Ref& operator=(Ref o) { std::swap(p_, o.p_); return *this; }
  ~Ref() { if (p_) p_->Release(); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The handlers the program registered, by event name.
class Events {
 public:
  template <class Handler>
  HRESULT add(const char* method, const char* event, Handler* handler, EventRegistrationToken* token) {
    record(std::string("call ") + method);
    if (!handler || !token) return E_POINTER;
    token->value = ++last_;
    entries_.push_back({event, token->value, Ref<IUnknown>::share(static_cast<IUnknown*>(handler))});
    return S_OK;
  }
  HRESULT remove(const char* method, const char* event, EventRegistrationToken token);
  // Calls Invoke(sender, args) on each handler of `event`; how many there were.
  template <class Handler, class Sender, class Args>
  int raise(std::string_view event, Sender* sender, Args* args) {
    std::vector<Ref<IUnknown>> now;
    for (auto& e : entries_) {
      if (e.event == event) now.push_back(e.handler);
    }
    for (auto& h : now) {
      HRESULT hr = static_cast<Handler*>(h.get())->Invoke(sender, args);
      if (FAILED(hr)) record("saw " + std::string(event) + " handler returned " + hex(hr));
    }
    return static_cast<int>(now.size());
  }
  bool any(std::string_view event) const {
    for (auto& e : entries_) {
      if (e.event == event) return true;
    }
    return false;
  }

 private:
  struct Entry {
    std::string event;
    std::int64_t token;
    Ref<IUnknown> handler;
  };
  std::vector<Entry> entries_;
  std::int64_t last_ = 0;
};

inline const char* interface_name(REFIID iid);  // in the generated stubs.h

// A COM object over a generated stub class: QueryInterface answers the stub's chain of interfaces.
template <class Stubs>
class Object : public Stubs {
 public:
  explicit Object(const char* name) : name_(name) {}
  // The record shows the program let go of every object it was given.
  virtual ~Object() { record(std::string("gone ") + name_ + " (released)"); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    bool has = Stubs::has_interface(iid);
    if (!IsEqualIID(iid, IID_IUnknown)) {
      record(std::string("call ") + name_ + ".QueryInterface " + interface_name(iid) + (has ? " -> S_OK" : " -> E_NOINTERFACE"));
    }
    if (!has) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<Stubs*>(this);
    this->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  const char* name_;

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace stand_in

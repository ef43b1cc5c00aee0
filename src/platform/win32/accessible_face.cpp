// The accessible object of a face window.
#include "platform/win32/accessible_face.h"

#include <oleacc.h>

#include <new>

namespace sv::win {

namespace {

// mingw-w64's oleacc import library has IID_IAccessible as an import thunk, not the GUID.
// {618736E0-3C3D-11CF-810C-00AA00389B71}
constexpr IID kIidIAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// The type is tested first because lVal means nothing unless vt is VT_I4. A child id of 1, for
// example, is not the object itself and goes on to the system's object.
bool isSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// Hands the caller a newly allocated BSTR, which the caller must free. The output is nulled before
// anything can fail, so it never holds a stale pointer on return.
HRESULT textOut(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // S_FALSE is a success code that tells the client there is no such text.
  if (text.empty()) return S_FALSE;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The texts are copies: a screen reader may hold the object after the window has gone.
class FaceAccessible final : public IAccessible, public IOleWindow {
 public:
  // Takes over the caller's reference to system without an AddRef; the destructor releases it. The
  // pointer must not be null, since the forwarding methods use it unchecked.
  FaceAccessible(HWND hwnd, IAccessible* system, std::wstring name, std::wstring help)
      : hwnd_(hwnd), system_(system), name_(std::move(name)), help_(std::move(help)) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Two base interfaces each bring an IUnknown. IID_IUnknown is answered with the IAccessible
    // one every time, because COM clients compare that pointer to tell whether two interfaces
    // belong to the same object.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == kIidIAccessible) {
      *out = static_cast<IAccessible*>(this);
    } else if (riid == IID_IOleWindow) {
      *out = static_cast<IOleWindow*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // The reference belongs to the caller, who must Release it.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&refs_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because refs_ no longer exists after the delete.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = hwnd_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch: the system's object answers.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    return system_->GetTypeInfoCount(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID lcid, ITypeInfo** info) override {
    return system_->GetTypeInfo(i, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT n, LCID lcid,
                                          DISPID* ids) override {
    return system_->GetIDsOfNames(riid, names, n, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argError) override {
    return system_->Invoke(id, riid, lcid, flags, params, result, exception, argError);
  }

  // IAccessible: the name, the help and the role are ours.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* out) override {
    // Only the object itself has our text; a request about a child element is forwarded with its
    // id unchanged.
    return isSelf(child) ? textOut(name_, out) : system_->get_accName(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* out) override {
    return isSelf(child) ? textOut(help_, out) : system_->get_accHelp(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* out) override {
    if (!isSelf(child)) return system_->get_accRole(child, out);
    if (!out) return E_POINTER;
    out->vt = VT_I4;
    // The role is returned as a number in a VT_I4, from which the client can get a localized role
    // name.
    out->lVal = ROLE_SYSTEM_CLOCK;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** out) override {
    return system_->get_accParent(out);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* out) override {
    return system_->get_accChildCount(out);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
    return system_->get_accChild(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* out) override {
    return system_->get_accValue(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* out) override {
    return system_->get_accDescription(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* out) override {
    return system_->get_accState(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return system_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* out) override {
    return system_->get_accKeyboardShortcut(child, out);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* out) override {
    return system_->get_accFocus(out);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* out) override {
    return system_->get_accSelection(out);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* out) override {
    return system_->get_accDefaultAction(child, out);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return system_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return system_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* out) override {
    return system_->accNavigate(direction, start, out);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* out) override {
    // If the answer is CHILDID_SELF, the client applies it to the object it asked, which is this
    // one, so our name and role still hold.
    return system_->accHitTest(x, y, out);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return system_->accDoDefaultAction(child);
  }
  // The texts are fixed at construction, so clients cannot set them.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // Private, so outside code can end the object only through Release(), never by a plain delete or
  // as a local variable.
  ~FaceAccessible() { system_->Release(); }

  // Starts at one for the creator, faceObject(), which gives that reference up once the result is
  // made.
  LONG refs_ = 1;
  HWND hwnd_;
  IAccessible* system_;
  std::wstring name_;
  std::wstring help_;
};

}  // namespace

// Wraps the system's accessible object for the window in a FaceAccessible and turns that into the
// message result. Each early exit returns no value and leaves no reference behind.
std::optional<LRESULT> faceObject(HWND hwnd, WPARAM wParam, LPARAM lParam, const std::wstring& name,
                                  const std::wstring& help) {
  // Only the low 32 bits are compared, because on 64-bit Windows the object id may arrive
  // sign-extended or not. OBJID_CLIENT is 0xFFFFFFFC, so lParam values of 0x00000000FFFFFFFC and
  // 0xFFFFFFFFFFFFFFFC both become -4 and match.
  if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return std::nullopt;
  IAccessible* system = nullptr;
  if (FAILED(CreateStdAccessibleObject(hwnd, OBJID_CLIENT, kIidIAccessible,
                                       reinterpret_cast<void**>(&system))) ||
      !system) {
    return std::nullopt;
  }
  auto* face = new (std::nothrow) FaceAccessible(hwnd, system, name, help);
  // With no wrapper to take over the system object, its reference is still held here and has to be
  // released.
  if (!face) {
    system->Release();
    return std::nullopt;
  }
  // The value must go back from the window procedure unchanged; a failure is an error code in the
  // same LRESULT. The cast chooses one of the two IUnknown bases, as a bare face would be
  // ambiguous.
  const LRESULT result =
      LresultFromObject(kIidIAccessible, wParam, static_cast<IAccessible*>(face));
  face->Release();  // LresultFromObject holds its own reference while the client comes for it
  return result;
}

}  // namespace sv::win

// What screen readers hear of the Win32 window's controls, where the system's answer will not do.
#include "forms-win32/Accessibility.h"

#include <commctrl.h>
#include <oleacc.h>

#include "platform/WindowsApi.h"

namespace marrowgate {

namespace {

/// The system's own accessible object for a control, answering as it does but for the names
/// (and, for rows, the ticks) that `Names` gives.
class TNamedAccessible final : public IAccessible {
  public:
    TNamedAccessible(IAccessible* System, HWND Control, const TAccessibleNames& Names)
        : System_(System), Control_(Control), Names_(Names) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Id, void** Object) override {
        if (Object == nullptr) return E_POINTER;
        if (IsEqualIID(Id, IID_IUnknown) || IsEqualIID(Id, IID_IDispatch) ||
            IsEqualIID(Id, __uuidof(IAccessible))) {
            *Object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return System_->QueryInterface(Id, Object);  // its window, its enumeration of children
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG Left = --References_;
        if (Left == 0) delete this;
        return Left;
    }

    // IDispatch, as the system's object
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* Count) override {
        return System_->GetTypeInfoCount(Count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT Index, LCID Locale, ITypeInfo** Info) override {
        return System_->GetTypeInfo(Index, Locale, Info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID Id, LPOLESTR* Names, UINT Count, LCID Locale,
                                            DISPID* Ids) override {
        return System_->GetIDsOfNames(Id, Names, Count, Locale, Ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID Member, REFIID Id, LCID Locale, WORD Flags,
                                     DISPPARAMS* Parameters, VARIANT* Result, EXCEPINFO* Exception,
                                     UINT* ArgumentError) override {
        return System_->Invoke(Member, Id, Locale, Flags, Parameters, Result, Exception,
                               ArgumentError);
    }

    // IAccessible: the names and ticks, then the system's object for everything else
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT Child, BSTR* Name) override {
        if (Name == nullptr) return E_POINTER;
        std::optional<std::string> Said;
        if (IsSelf(Child) && Names_.Name) Said = Names_.Name();
        if (const std::optional<int> Row = RowOf(Child); Row && Names_.RowName)
            Said = Names_.RowName(*Row);
        if (!Said) return System_->get_accName(Child, Name);
        *Name = SysAllocString(platform::Widen(*Said).c_str());
        return *Name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT Child, VARIANT* State) override {
        const std::optional<int> Row = RowOf(Child);
        if (!Row || !Names_.RowTicked) return System_->get_accState(Child, State);
        if (State == nullptr) return E_POINTER;
        VARIANT Own;
        VariantInit(&Own);
        long Bits = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
        if (System_->get_accState(Child, &Own) == S_OK && Own.vt == VT_I4) Bits = Own.lVal;
        VariantClear(&Own);
        if (ListView_GetItemState(Control_, *Row, LVIS_SELECTED) != 0)
            Bits |= STATE_SYSTEM_SELECTED;
        // The row the keyboard is on, while the list has the focus.
        if (ListView_GetItemState(Control_, *Row, LVIS_FOCUSED) != 0 && GetFocus() == Control_)
            Bits |= STATE_SYSTEM_FOCUSED;
        else
            Bits &= ~STATE_SYSTEM_FOCUSED;
        VariantInit(State);
        State->vt = VT_I4;
        State->lVal =
            Names_.RowTicked(*Row) ? Bits | STATE_SYSTEM_CHECKED : Bits & ~STATE_SYSTEM_CHECKED;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT Child, VARIANT* Role) override {
        const HRESULT Result = System_->get_accRole(Child, Role);
        if (Result == S_OK || !RowOf(Child) || Role == nullptr) return Result;
        VariantInit(Role);
        Role->vt = VT_I4;
        Role->lVal = ROLE_SYSTEM_LISTITEM;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* Count) override {
        if (!Names_.RowName) return System_->get_accChildCount(Count);
        if (Count == nullptr) return E_POINTER;
        *Count = ListView_GetItemCount(Control_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** Parent) override {
        return System_->get_accParent(Parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT Child, IDispatch** Object) override {
        return System_->get_accChild(Child, Object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT Child, BSTR* Value) override {
        return System_->get_accValue(Child, Value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT Child, BSTR* Text) override {
        if (!IsSelf(Child) || !Names_.Description) return System_->get_accDescription(Child, Text);
        if (Text == nullptr) return E_POINTER;
        *Text = SysAllocString(platform::Widen(*Names_.Description).c_str());
        return *Text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT Child, BSTR* Help) override {
        return System_->get_accHelp(Child, Help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* File, VARIANT Child, long* Topic) override {
        return System_->get_accHelpTopic(File, Child, Topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT Child, BSTR* Keys) override {
        return System_->get_accKeyboardShortcut(Child, Keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* Child) override {
        return System_->get_accFocus(Child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* Children) override {
        return System_->get_accSelection(Children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT Child, BSTR* Action) override {
        return System_->get_accDefaultAction(Child, Action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long How, VARIANT Child) override {
        return System_->accSelect(How, Child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* Left, long* Top, long* Width, long* Height,
                                          VARIANT Child) override {
        return System_->accLocation(Left, Top, Width, Height, Child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long Direction, VARIANT Start, VARIANT* End) override {
        return System_->accNavigate(Direction, Start, End);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long Left, long Top, VARIANT* Child) override {
        return System_->accHitTest(Left, Top, Child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT Child) override {
        return System_->accDoDefaultAction(Child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT Child, BSTR Name) override {
        return System_->put_accName(Child, Name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT Child, BSTR Value) override {
        return System_->put_accValue(Child, Value);
    }

  private:
    ~TNamedAccessible() { System_->Release(); }

    static bool IsSelf(const VARIANT& Child) {
        return Child.vt == VT_I4 && Child.lVal == CHILDID_SELF;
    }
    /// The row a child stands for (children count from 1).
    std::optional<int> RowOf(const VARIANT& Child) const {
        if (!Names_.RowName || Child.vt != VT_I4 || Child.lVal < 1 ||
            Child.lVal > ListView_GetItemCount(Control_))
            return std::nullopt;
        return static_cast<int>(Child.lVal - 1);
    }

    IAccessible* System_;
    HWND Control_;
    TAccessibleNames Names_;  // a copy: a screen reader may hold this past the control
    ULONG References_ = 1;
};

LRESULT CALLBACK AnswerScreenReaders(HWND Control, UINT Message, WPARAM WParam, LPARAM LParam,
                                     UINT_PTR, DWORD_PTR Data) {
    auto* Names = reinterpret_cast<TAccessibleNames*>(Data);
    if (Message == WM_GETOBJECT && static_cast<LONG>(LParam) == static_cast<LONG>(OBJID_CLIENT)) {
        IAccessible* System = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(Control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&System)))) {
            auto* Named = new TNamedAccessible(System, Control, *Names);  // its own reference
            const LRESULT Result = LresultFromObject(__uuidof(IAccessible), WParam, Named);
            Named->Release();
            return Result;
        }
    }
    if (Message == WM_NCDESTROY) {
        RemoveWindowSubclass(Control, AnswerScreenReaders, 0);
        delete Names;
    }
    return DefSubclassProc(Control, Message, WParam, LParam);
}

}  // namespace

void NameForScreenReaders(HWND Control, TAccessibleNames Names) {
    auto* Kept = new TAccessibleNames(std::move(Names));  // freed with the control
    SetWindowSubclass(Control, AnswerScreenReaders, 0, reinterpret_cast<DWORD_PTR>(Kept));
}

}  // namespace marrowgate

#pragma once

// The contract's classes (vcl/contract): what the forms may use of the control layer, and
// nothing of a toolkit. The forms compile against these headers in place of a backend's
// (zvu_vcl_contract_check), so a form that calls a Qt or Win32 member fails the build on
// every platform. The public API itself is the shared classes' (ComponentState,
// ControlState, CustomForm, ...), which the backends derive from too; these headers add the
// constructors and, so that the forms can make the classes, the backends' hooks. The
// backends' constructors and bases are checked against them (ContractAsserts.h).

namespace zvu::vcl {

// The root of all the layer's classes, the type of senders and owners.
class TObject {
public:
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

protected:
    TObject() = default;
};

} // namespace zvu::vcl

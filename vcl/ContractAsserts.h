#pragma once

// What the forms rely on of each class besides the shared classes' API: how it is made, what
// it derives from and what it converts to. Compiled against each backend (ContractAsserts.cpp
// in zvu_vcl) and against the contract (zvu_vcl_contract_check), so that a backend whose
// constructors or bases differ from the contract's fails to build.

#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TComponent.h"
#include "TEdit.h"
#include "TForm.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TTimer.h"
#include "vcl/CaptionState.h"
#include "vcl/ComponentState.h"
#include "vcl/ControlState.h"
#include "vcl/CustomBitBtn.h"
#include "vcl/CustomCheckBox.h"
#include "vcl/CustomEdit.h"
#include "vcl/CustomForm.h"
#include "vcl/CustomLabel.h"
#include "vcl/CustomMemo.h"
#include "vcl/CustomTimer.h"

#include <type_traits>

namespace zvu::vcl::contract {

template <class Class, class... Bases>
inline constexpr bool kDerives = (std::is_base_of_v<Bases, Class> && ...);

// A control is made in its parent, has a name, a place and a font, and is an object.
template <class Control, class... Shared>
inline constexpr bool kControl = std::is_constructible_v<Control, TWinControl*>&&
    kDerives<Control, TObject, TWinControl, ComponentState, ControlState, Shared...>;

static_assert(kControl<TLabel, CustomLabel>);
static_assert(kControl<TEdit, CustomEdit>);
static_assert(kControl<TCheckBox, CustomCheckBox>);
static_assert(kControl<TGroupBox, CaptionState>);
static_assert(kControl<TMemo, CustomMemo>);
static_assert(kControl<TBitBtn, CustomBitBtn>);
static_assert(std::is_default_constructible_v<TForm> &&
              kDerives<TForm, TObject, TWinControl, ComponentState, ControlState, CustomForm>);
static_assert(std::is_constructible_v<TTimer, TObject*> &&
              std::is_default_constructible_v<TTimer> &&
              kDerives<TTimer, TObject, ComponentState, CustomTimer>);
static_assert(std::is_constructible_v<TComponent, TObject*> &&
              std::is_default_constructible_v<TComponent> &&
              kDerives<TComponent, TObject, ComponentState>);

} // namespace zvu::vcl::contract

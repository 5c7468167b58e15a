// The backend's classes (or, in zvu_vcl_contract_check, the contract's) against what the
// forms rely on.
#include "vcl/ContractAsserts.h"

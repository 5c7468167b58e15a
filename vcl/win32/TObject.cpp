/*
 * Keeps the links between owners and owned objects consistent, whichever side is deleted first.
 */
#include "TObject.h"

#include <algorithm>

namespace zvu::vcl {

TObject::TObject(TObject* AOwner) : m_owner(AOwner) {
    if (m_owner != nullptr)
        m_owner->m_owned.push_back(this);
}

TObject::~TObject() {
    freeOwned();
    if (m_owner != nullptr) {
        auto& list = m_owner->m_owned;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TObject::freeOwned() {
    while (!m_owned.empty()) {
        TObject* newest = m_owned.back();
        m_owned.pop_back();
        // Cleared first, so the dying object's destructor does not search this list.
        newest->m_owner = nullptr;
        delete newest;
    }
}

} // namespace zvu::vcl

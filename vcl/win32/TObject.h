#pragma once

// The root of the component library's classes on Win32: an owner frees what it owns, the
// newest first, and an object that is deleted first leaves its owner's list.

#include <vector>

namespace zvu::vcl {

class TObject {
public:
    explicit TObject(TObject* AOwner = nullptr);
    virtual ~TObject();
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    TObject* Owner() const { return m_owner; }

protected:
    // Frees the owned objects now (a control frees its children before its own window).
    void freeOwned();

private:
    TObject* m_owner = nullptr;
    std::vector<TObject*> m_owned;
};

} // namespace zvu::vcl

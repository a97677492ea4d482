#pragma once

#include <memory>

// Holds the installed implementation of a platform stand-in: the real one until another is
// installed, and the real one again when nullptr is installed.
template <class Interface, class Real>
class InstalledSlot final {
 public:
  void install(std::unique_ptr<Interface> implementation) {
    m_current = implementation ? std::move(implementation) : std::make_unique<Real>();
  }
  Interface& get() const { return *m_current; }

 private:
  std::unique_ptr<Interface> m_current = std::make_unique<Real>();
};

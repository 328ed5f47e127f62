// Downcasts to final classes by exact type.
#pragma once

#include <type_traits>
#include <typeinfo>

// The object `p` points to, as a T, when its dynamic type is T; else null.
// For a final T that is exactly what dynamic_cast gives, but it costs one
// comparison of type_info addresses instead of a walk over the base
// classes, which libstdc++ compares by their names across shared libraries.
// Declared inline: a plain function template in a position-independent
// library may be interposed, so GCC would call it rather than inline it.
template <class T, class Base>
inline T* ExactCast(Base* p) {
  static_assert(std::is_final<T>::value, "only a final class has no derived types to miss");
  if (p == nullptr || typeid(*p) != typeid(T)) return nullptr;
  return static_cast<T*>(p);
}

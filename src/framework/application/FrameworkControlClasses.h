#pragma once

#include <functional>

#include "framework/controlbase/ControlDescriptor.h"
#include "framework/core/Result.h"
#include "framework/core/StringT.h"

namespace BV {

// Registers one control class's create function under a skin class name; a negative result is
// a failure.
using ControlClassRegistrar = std::function<BVRESULT(const WString &className, ControlCreateFunction function)>;

// Registers the framework's skin control classes ("Framework.Button", ...) through
// `registerClass`, in the order of the framework's class table. A negative result throws the
// failed-result exception naming the failed row's source line; the rows after it are not
// registered.
void RegisterFrameworkControlClasses(const ControlClassRegistrar &registerClass);

}  // namespace BV

/*
 * Holds the process's application pointer and wraps two of its services so that their callers need
 * no null check of their own.
 */
#include "framework/core/ApplicationServices.h"

namespace BV {

namespace {

IApplicationServices *gApplication = nullptr;

}  // namespace

IApplicationServices *GetApplication() { return gApplication; }

void SetApplication(IApplicationServices *application) { gApplication = application; }

int32_t ShowAppMessageBox(const WString &text, const WString &caption, uint32_t style) {
  IApplicationServices *application = GetApplication();
  return application ? application->MessageBox(text, caption, style) : 0;
}

WString GetLocalizedString(const WString &id) {
  IApplicationServices *application = GetApplication();
  // Without an application the table pointer is empty too, so the one test below covers both
  // cases.
  const RCPtr<LStringTable> table = application ? application->GetApplicationStringTable() : RCPtr<LStringTable>();
  WString text;
  if (table)
    table->GetString(id, text);
  return text;
}

}  // namespace BV

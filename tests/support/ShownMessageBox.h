#pragma once

typedef struct _GtkWidget GtkWidget;

namespace BV::Test {

// The message box on the screen, if one is shown.
GtkWidget *ShownMessageBox();

}  // namespace BV::Test

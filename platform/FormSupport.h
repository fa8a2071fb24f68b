#pragma once

#include "ColourScheme.h"

#include <initializer_list>

class QWidget;

namespace calvora::store {
class DataSource;
}

namespace calvora::platform {

// Binds every data-aware control on a form to the data source its form
// description names (the "dataSourceName" property), from the sources given.
void bindDataControls(QWidget *form, std::initializer_list<store::DataSource *> sources);

// Sizes every single-line label of a form to its text, as labels that fit
// their captions do.
void autoSizeLabels(QWidget *form);

// Gives every control of a form that has no accessible name one, the name
// a screen reader says for it: a field the text of the label whose buddy it
// is (a combo box's popup list too), a button that shows only its picture
// its hint, a page its tab's caption.
void nameControls(QWidget *form);

// The colours of every window: applicationPalette() in ColourScheme.h.

// The application's title, the fonts the forms were designed with (where a
// face is not installed, the nearest sans-serif face stands in for it), its
// palette, kept when the desktop hands the application its own, and its
// hints.
void initApplication();

} // namespace calvora::platform

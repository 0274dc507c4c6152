#pragma once

class QWidget;

// Every themed control has a `dark` property. A view sets its scheme once on the root of a
// window's widgets and it reaches each themed widget inside.
namespace Scheme {

void apply(QWidget* root, bool dark);

} // namespace Scheme

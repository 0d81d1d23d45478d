#pragma once

#include <QIcon>
#include <functional>

class QPainter;

// The program's own pictures for toolbar and command buttons, drawn with
// QPainter at the size they are shown, so they stay sharp from 16 to 48 px.
// Bold shapes with a dark outline, one strong colour each, so they can be told
// apart at a glance; the disabled look is a faded grey of the same shape.
namespace icons {

// An icon drawn by `drawing` on a 32 x 32 grid, at whatever size it is shown.
QIcon painted(std::function<void(QPainter &)> drawing);

QIcon newRecord();  // a sheet of paper with a green plus
QIcon save();       // a blue floppy disk
QIcon remove();     // a red waste bin
QIcon cancel();     // an orange arrow turning back (undo)
QIcon find();       // a magnifying glass
QIcon back();       // a green arrow pointing left
QIcon home();       // a house
QIcon listToggle(); // a list with an up/down arrow beside it
QIcon classes();    // a green chalkboard
QIcon teachers();   // a person in front of a board
QIcon calendar();   // a calendar page with a red top
QIcon report();     // a printed form: a sheet with lines and a blue title band
QIcon exportList(); // a sheet with a green arrow leading out of it

} // namespace icons

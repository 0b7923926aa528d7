/*
 * Holds the one application object. Quit asks Event_CancelClose once and, once quitting, returns
 * true at once.
 */
#include "app/Nutrofex2.h"

#include <QApplication>

Nutrofex2& Nutrofex2::Instance() {
    static Nutrofex2 app;
    return app;
}

bool Nutrofex2::Quit() {
    if (quitting_)
        return true;
    if (Event_CancelClose())
        return false;
    quitting_ = true;
    QCoreApplication::quit();
    return true;
}

#pragma once

#include <QString>

// A page address with a login in it ("http://user:secret@host/"), taken apart so the password
// can be kept somewhere safer than the address.
struct AddressLogin {
    QString address; // the address without its password; the user stays in it
    QString user;
    QString password;
};

AddressLogin splitLogin(const QString& address);

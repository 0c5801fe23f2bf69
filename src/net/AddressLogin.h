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

// The address with a login written into it, as the settings file keeps a password that no secret
// store holds: "http://user:secret@host/". Everything else of the address stays as it is.
QString joinLogin(const QString& address, const QString& user, const QString& password);

// The text with the password of every address in it left out ("http://user@host/"), for what is
// written where others read it.
QString withoutPasswords(const QString& text);

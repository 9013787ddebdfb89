// Phonebook addresses: which typed addresses a download takes, the request
// address one becomes, the file a download is kept under, and an address or
// error text as it may be shown or traced (never with a user name or
// password in it: credentials travel only in the Authorization header).
#pragma once
#include <QString>

// Ends with ".csv" or ".txt" (in this case: other cases are refused).
bool IsPhonebookAddress(const QString& address);

// "http://" put in front unless the address starts with "http://" or
// "https://"; any user info dropped.
QString NormalizedPhonebookAddress(const QString& address);

// The file a download is kept under: what follows the last "/".
QString PhonebookFileName(const QString& address);

// The local and the link phonebook's files (in any case): never replaced by
// a download.
bool IsReservedPhonebookName(const QString& name);

// Every "//user[:password]@" of a text (an address, or an error text quoting
// one) becomes "//".
QString WithoutUserInfo(QString text);

// Scheme, host and port (the scheme's own when none is given) agree.
bool SameOrigin(const QString& a, const QString& b);

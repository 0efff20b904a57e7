#pragma once

#include "platform/rpc/ServerIdentity.h"

#include <QString>

// Where the server's certificate and key are: files an administrator names
// (PEM, the certificate file may go on with the certificates that vouch for
// it), or the server's own pair in its folder.
struct ServerCertificateFiles
{
    QString certificate;
    QString key;
    // Files the administrator names are never made here.
    bool isGiven = false;
};

// Reads the server's certificate and key. The server's own pair is made when
// neither file exists yet: a new key and a certificate signed with it, each
// file readable by the server's account only from the moment it exists.
// Throws std::runtime_error, naming the file, when a file is missing or
// unreadable, the key does not belong to the certificate, or the pair cannot
// be made.
rpc::ServerIdentity loadServerIdentity(const ServerCertificateFiles &files);

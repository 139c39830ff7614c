#pragma once

#include <QString>

namespace spotlark {

// Why a check or a download did not come to a trusted file. The kind picks the headline the
// user reads; the description says what exactly failed.
struct UpdateError {
    enum class Kind {
        network,        // the server could not be reached or did not answer properly
        feed,           // the release feed is not a valid document
        feedSignature,  // the release feed's signature is missing or does not match
        download,       // the file came short, too long, or could not be stored
        verification,   // checksum or signature does not match
        notConfigured,  // this build was made without an update server; nobody was asked
    };
    Kind kind = Kind::network;
    QString description;
};

}  // namespace spotlark

#pragma once
// BypassCertificate: the game's certificate handler for web requests. Despite
// its name it bypasses nothing: its verdict is that of standard validation
// (chain of trust to a trusted root, and the expected host name). Nothing in
// the game creates it or attaches it to a request.
#include "engine/net/CertificateHandler.h"

namespace Tavo::Game {

class BypassCertificate : public Kiva::CertificateHandler {
public:
    bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData) override {
        return VerifyChainAndHost(certificateData);
    }
};

}  // namespace Tavo::Game

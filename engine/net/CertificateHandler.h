#pragma once
// CertificateHandler: the hook a web request asks whether to trust the
// certificate a server presented. The base refuses everything; a subclass
// decides, usually through VerifyChainAndHost, which gives the verdict of
// standard validation: a chain of trust to a trusted root (the system's roots
// plus any CA files added) that is currently valid, and a leaf whose names
// match the expected host.
//
// Certificate data: DER of the leaf, or PEM text holding the leaf first and
// then any intermediates.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiva {

class CertificateHandler {
public:
    virtual ~CertificateHandler() = default;

    virtual bool ValidateCertificate(const std::vector<std::uint8_t>& certificateData);

    // The host name the leaf must carry (DNS names of the subject alternative
    // names, or the common name when there are none). Empty: no host check.
    void SetExpectedHost(std::string host) { host_ = std::move(host); }
    const std::string& expectedHost() const { return host_; }
    // Trusts the CA certificates of a PEM file in addition to the system's.
    void AddTrustedCaFile(std::string path) { caFiles_.push_back(std::move(path)); }
    // Leaves the system's roots out (a private trust store made of CA files only).
    void SetUseSystemRoots(bool use) { systemRoots_ = use; }

protected:
    bool VerifyChainAndHost(const std::vector<std::uint8_t>& certificateData) const;

private:
    std::string host_;
    std::vector<std::string> caFiles_;
    bool systemRoots_ = true;
};

}  // namespace Kiva

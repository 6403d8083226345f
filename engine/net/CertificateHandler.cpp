/*
 * Checks a server certificate with OpenSSL against a set of trusted roots and, when one is given,
 * an expected host name. ParseChain splits the data into a leaf and helper certificates;
 * VerifyChainAndHost then builds a store from the configured roots and asks OpenSSL for the
 * verdict. ValidateCertificate refuses by default, so acceptance takes a subclass that overrides
 * it.
 */
#include "engine/net/CertificateHandler.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <memory>
#include <string_view>

#include "engine/core/Log.h"

namespace Kiva {
namespace {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct StoreFree {
    void operator()(X509_STORE* s) const { X509_STORE_free(s); }
};
struct CtxFree {
    void operator()(X509_STORE_CTX* c) const { X509_STORE_CTX_free(c); }
};
// Frees the certificates in the stack as well as the stack itself, so pushing one hands over its
// ownership.
struct StackFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

// Parses the leaf and the intermediates; false when the data holds no certificate.
bool ParseChain(const std::vector<std::uint8_t>& data, std::unique_ptr<X509, X509Free>& leaf,
                std::unique_ptr<STACK_OF(X509), StackFree>& rest) {
    rest.reset(sk_X509_new_null());
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (text.find("-----BEGIN CERTIFICATE-----") != std::string_view::npos) {
        std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
        // The read returns null at the end of the text or at a block it cannot parse, which ends
        // the loop. With three good blocks, the first becomes the leaf and the other two go to
        // rest.
        while (X509* x = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
            if (!leaf)
                leaf.reset(x);
            else
                sk_X509_push(rest.get(), x);
        }
    } else {
        const unsigned char* p = data.data();
        leaf.reset(d2i_X509(nullptr, &p, static_cast<long>(data.size())));
    }
    return leaf != nullptr;
}

}  // namespace

bool CertificateHandler::ValidateCertificate(const std::vector<std::uint8_t>& /*certificateData*/) { return false; }

bool CertificateHandler::VerifyChainAndHost(const std::vector<std::uint8_t>& certificateData) const {
    std::unique_ptr<X509, X509Free> leaf;
    std::unique_ptr<STACK_OF(X509), StackFree> intermediates;
    if (!ParseChain(certificateData, leaf, intermediates)) {
        Log::Warning("CertificateHandler: the certificate data holds no certificate");
        return false;
    }
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    if (systemRoots_) X509_STORE_set_default_paths(store.get());
    for (const auto& file : caFiles_) {
        // A file that cannot be loaded only warns, and the check goes on with the remaining roots.
        if (X509_STORE_load_file(store.get(), file.c_str()) != 1)
            Log::Warning("CertificateHandler: cannot load the CA file " + file);
    }
    // Declared last so that it is freed first: it borrows the store, the leaf and the
    // intermediates. The intermediates only help to build a path to a root and are not trusted
    // themselves.
    std::unique_ptr<X509_STORE_CTX, CtxFree> ctx(X509_STORE_CTX_new());
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1) return false;
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx.get());
    if (!host_.empty()) {
        // A wildcard may stand for a whole label (*) but not for part of one (www*).
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, host_.c_str(), host_.size());
    }
    const bool ok = X509_verify_cert(ctx.get()) == 1;
    if (!ok)
        Log::Warning(std::string("CertificateHandler: certificate refused: ") +
                     X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get())));
    return ok;
}

}  // namespace Kiva

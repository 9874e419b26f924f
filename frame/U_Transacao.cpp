#include "frame/U_Transacao.h"

#include <atomic>
#include <regex>

namespace korva {

namespace {

// Every mark gets a name of its own: a nested command of the same kind
// rolling back to its mark must not land on its caller's.
std::string NovoPonto(const std::string& ponto) {
    static std::atomic<unsigned long> numero{0};
    return ponto + "_" + std::to_string(++numero);
}

}  // namespace

TransacaoPontoSalvo::TransacaoPontoSalvo(db::Database& base, const std::string& ponto)
    : base_(base), propria_(!base.InTransaction()) {
    if (propria_) {
        base_.StartTransaction();
    } else {
        ponto_ = NovoPonto(ponto);
        base_.Execute("SAVEPOINT " + ponto_);
    }
}

TransacaoPontoSalvo::~TransacaoPontoSalvo() {
    try {
        Desfaz();
    } catch (...) {
        // The error that brought us here is the one the user must see.
    }
}

void TransacaoPontoSalvo::Confirma() {
    if (encerrada_) return;
    // A commit that fails leaves the transaction open: the destructor rolls
    // it back, since it is ours.
    if (propria_ && base_.InTransaction()) base_.Commit();
    encerrada_ = true;
}

void TransacaoPontoSalvo::Desfaz() {
    if (encerrada_) return;
    encerrada_ = true;
    if (!base_.InTransaction()) return;
    if (propria_) base_.Rollback();
    else base_.Execute("ROLLBACK TO SAVEPOINT " + ponto_);
}

std::string BlocoNaTransacao(const db::Database& base, const std::string& bloco) {
    if (!base.InTransaction()) return bloco;
    // The statement, not a name that merely begins with it (COMMIT_DATE).
    static const std::regex commit(R"((^|[^A-Za-z0-9_$#])COMMIT\s*;)", std::regex::icase);
    return std::regex_replace(bloco, commit, "$1");
}

}  // namespace korva

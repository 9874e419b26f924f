// One user command, one transaction: the guard starts a transaction unless
// the session already holds one, commits it on Confirma, and rolls back what
// it started when the command leaves without confirming (an error on its
// way). A transaction it did not start is never ended here.
#pragma once

#include <string>
#include <utility>

#include "platform/db/database.h"

namespace korva {

class TransacaoComando {
public:
    explicit TransacaoComando(db::Database& base) : base_(base), propria_(!base.InTransaction()) {
        if (propria_) base_.StartTransaction();
    }
    void Confirma() {
        if (propria_) base_.Commit();
        confirmada_ = true;
    }
    ~TransacaoComando() {
        if (!propria_ || confirmada_ || !base_.InTransaction()) return;
        try {
            base_.Rollback();
        } catch (...) {
            // The error that brought us here is the one the user must see.
        }
    }
    TransacaoComando(const TransacaoComando&) = delete;
    TransacaoComando& operator=(const TransacaoComando&) = delete;

private:
    db::Database& base_;
    bool propria_;
    bool confirmada_ = false;
};

// A command that may be called inside a transaction its caller holds (the
// host's, a batch's): alone it is its own transaction, as above; inside
// another it marks a savepoint, so that a failure undoes only the command's
// own work and the outer transaction, still open, stays with its owner.
class TransacaoPontoSalvo {
public:
    TransacaoPontoSalvo(db::Database& base, std::string ponto)
        : base_(base), ponto_(std::move(ponto)), propria_(!base.InTransaction()) {
        if (propria_) base_.StartTransaction();
        else base_.Execute("SAVEPOINT " + ponto_);
    }
    void Confirma() {
        if (propria_) base_.Commit();
        confirmada_ = true;
    }
    // False inside a transaction the caller holds: nothing is committed yet.
    bool Propria() const { return propria_; }
    // Undoes the command's work now, for callers that must act after the
    // undo and before leaving (write again what must survive it).
    void Desfaz() {
        if (confirmada_ || !base_.InTransaction()) return;
        confirmada_ = true;
        if (propria_) base_.Rollback();
        else base_.Execute("ROLLBACK TO SAVEPOINT " + ponto_);
    }
    ~TransacaoPontoSalvo() {
        try {
            Desfaz();
        } catch (...) {
            // The error that brought us here is the one the user must see.
        }
    }
    TransacaoPontoSalvo(const TransacaoPontoSalvo&) = delete;
    TransacaoPontoSalvo& operator=(const TransacaoPontoSalvo&) = delete;

private:
    db::Database& base_;
    std::string ponto_;
    bool propria_;
    bool confirmada_ = false;
};

}  // namespace korva

// One user command, one transaction: the guard starts a transaction unless
// the session already holds one, commits it on Confirma, and rolls back what
// it started when the command leaves without confirming (an error on its
// way). A transaction it did not start is never ended here.
#pragma once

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

}  // namespace korva

// One user command, one unit of work. Alone, the command starts a
// transaction and commits it on Confirma; inside a transaction someone else
// holds (the host's, a batch's, the editor's open generation) it marks a
// savepoint, so that a failure undoes only the command's own work and the
// outer transaction, still open, stays with its owner to commit or roll
// back. A transaction the command did not start is never ended here.
#pragma once

#include <string>

#include "platform/db/database.h"

namespace korva {

class TransacaoPontoSalvo {
public:
    // `ponto` names the savepoint (an identifier); nested commands of the
    // same name are told apart by a number the guard adds.
    TransacaoPontoSalvo(db::Database& base, const std::string& ponto);
    // Without a confirmation the command's work is undone.
    ~TransacaoPontoSalvo();
    // The command succeeded: commits what it started; inside another's
    // transaction its work stays in that transaction.
    void Confirma();
    // False inside a transaction the caller holds: nothing is committed yet.
    bool Propria() const { return propria_; }
    // Undoes the command's work now, for callers that must act after the
    // undo and before leaving (write again what must survive it).
    void Desfaz();
    TransacaoPontoSalvo(const TransacaoPontoSalvo&) = delete;
    TransacaoPontoSalvo& operator=(const TransacaoPontoSalvo&) = delete;

private:
    db::Database& base_;
    std::string ponto_;
    bool propria_;
    bool encerrada_ = false;
};

// The same unit for commands that have no name of their own to give.
class TransacaoComando : public TransacaoPontoSalvo {
public:
    explicit TransacaoComando(db::Database& base) : TransacaoPontoSalvo(base, "COMANDO") {}
};

// An anonymous block as the unit of work it runs in: alone, the block as
// written, its COMMIT statements ending its own work; inside a transaction
// someone else holds, the same block without them (the rest of the text
// as it stands), so that its work stays in that transaction for the owner
// to commit or roll back.
std::string BlocoNaTransacao(const db::Database& base, const std::string& bloco);

// Runs `passos` as one such unit: committed when it returns (alone), kept in
// the caller's transaction, or undone when it raises.
template <class F>
void EmTransacao(db::Database& base, F&& passos) {
    TransacaoComando transacao(base);
    passos();
    transacao.Confirma();
}

}  // namespace korva

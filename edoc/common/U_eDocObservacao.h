// TF_eDocObservacao ("Observações"): the free observation text of the
// documents selected on an e-document screen. The calling screen lends it
// the data source that shows the current observation, the database to
// write through and itself as the engine that gives the selection; the
// dialog writes the memo's text to every selected document, in one unit of
// work, and never through the caller's observation dataset.
#pragma once

#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid5.h"
#include "platform/ui/dbctrls.h"

namespace db {
class Database;
class DataSource;
class Query;
}  // namespace db

namespace korva {

class IImplementsEdoc;

class TF_eDocObservacao : public TF_DetailGrid5 {
public:
    explicit TF_eDocObservacao(ui::Component* owner);
    ~TF_eDocObservacao() override;
    const char* ClassName() const override { return "TF_eDocObservacao"; }

    ui::Label* Label1;
    ui::DBMemo* DBMemo1;

    void prc_set_database(db::Database* p_database);
    void prc_set_dsObservacoes(db::DataSource* p_dataSource);
    void prc_set_situacaoDocumento(const std::string& p_situacao);
    void prc_set_telaEdoc(IImplementsEdoc* p_telaEdoc);
    void prc_set_tipoObservacao(const std::string& p_tipoObservacao);

    void FormShow(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void gravaObservacoes();
    void gravarObservacaoEntrada(db::Query& Q_Notas);
    void gravarObservacaoSaida(db::Query& Q_Notas);
    void gravarObservacaoCTe(db::Query& Q_Notas);
    // The MDF-e of the caller's observation row (its ID column).
    void gravarObservacaoMDFe();

private:
    // Writes the memo's text with `bloco` for each row's `coluna` id, after
    // the question when there is more than one row.
    void grava(db::Query& notas, const char* bloco, const char* coluna, const char* documento);
    // Runs `bloco` once per id, with the memo's text, in one unit of work.
    void escreve(const std::vector<double>& ids, const char* bloco, const std::string& parametro);
    std::string _situacao;
    std::string _tipoObservacao;
    db::Database* _database = nullptr;
    IImplementsEdoc* _telaEdoc = nullptr;
    db::DataSource* _dataSource = nullptr;
};

extern TF_eDocObservacao* F_eDocObservacao;

// Opens the caller's observations query on one document (the other two ids
// null), then shows the dialog over it for the document in `situacao`, with
// the type of its first observation row (empty when it has none).
void mostrarObservacoes(ui::Component* owner, IImplementsEdoc* telaEdoc, db::Query& observacoes,
                        db::DataSource* dsObservacoes, const rtl::Variant& idNota, const rtl::Variant& idCte,
                        const rtl::Variant& idMdfe, const std::string& situacao);

}  // namespace korva

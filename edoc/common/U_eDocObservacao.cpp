// The observations dialog of the e-document screens.
#include "edoc/common/U_eDocObservacao.h"

#include <memory>

#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_eDocObservacao* F_eDocObservacao = nullptr;

TF_eDocObservacao::TF_eDocObservacao(ui::Component* owner) : TF_DetailGrid5(owner) {
    Name = "F_eDocObservacao";
    Caption = "Observações";
    SetBounds(0, 0, 560, 330);
    ui::Panel* painel = desenho::Painel(this, this, "Panel1", ui::Align::alClient, 0);
    Label1 = desenho::Rotulo(this, painel, "Label1", "Observações", 12, 8);
    DBMemo1 = desenho::Cria<ui::DBMemo>(this, painel, "DBMemo1", 12, 24, 520, 200);
    DBMemo1->DataField = "OBSERVACOES";
    DBMemo1->WantReturns = true;
    DBMemo1->ScrollBars = 2;
    B_Novo->Visible = false;
    OnShow = [this](ui::Component* s) { FormShow(s); };
    B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
}

TF_eDocObservacao::~TF_eDocObservacao() {
    if (F_eDocObservacao == this) F_eDocObservacao = nullptr;
}

void TF_eDocObservacao::prc_set_database(db::Database* p_database) { _database = p_database; }
void TF_eDocObservacao::prc_set_dsObservacoes(db::DataSource* p_dataSource) {
    _dataSource = p_dataSource;
    DBMemo1->DataSource = p_dataSource;
}
void TF_eDocObservacao::prc_set_situacaoDocumento(const std::string& p_situacao) { _situacao = p_situacao; }
void TF_eDocObservacao::prc_set_telaEdoc(IImplementsEdoc* p_telaEdoc) { _telaEdoc = p_telaEdoc; }
void TF_eDocObservacao::prc_set_tipoObservacao(const std::string& p_tipoObservacao) {
    _tipoObservacao = p_tipoObservacao;
}

void TF_eDocObservacao::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // A cancelled document keeps the text it was cancelled with.
    DBMemo1->ReadOnly = _situacao == "C";
    DBMemo1->SelStart = static_cast<int>(DBMemo1->Text().size());
}

void TF_eDocObservacao::B_GravaClick(ui::Component*) {
    // The dialog closes whatever the outcome: a failure has shown its box.
    gravaObservacoes();
    Close();
}

void TF_eDocObservacao::gravaObservacoes() {
    if (!_telaEdoc) return;
    if (_tipoObservacao == "ne") {
        gravarObservacaoEntrada(*_telaEdoc->selecionarNFe());
    } else if (_tipoObservacao == "ns") {
        gravarObservacaoSaida(*_telaEdoc->selecionarNFe());
    } else if (_tipoObservacao == "ct") {
        gravarObservacaoCTe(*_telaEdoc->selecionarCTe());
    } else if (_tipoObservacao == "mdf") {
        gravarObservacaoMDFe();
    }
}

void TF_eDocObservacao::gravarObservacaoEntrada(db::Query& Q_Notas) {
    grava(Q_Notas,
          "begin update korva_mat.nota_entrada set observacoes_adicionais = :observacoes"
          " where id_nota_fiscal = :id_nota_fiscal; end;",
          "ID_NOTA_FISCAL", "NFe");
}

void TF_eDocObservacao::gravarObservacaoSaida(db::Query& Q_Notas) {
    grava(Q_Notas,
          "begin update korva_mat.nota_saida set observacoes_corpo = :observacoes"
          " where id_nota_fiscal = :id_nota_fiscal; end;",
          "ID_NOTA_FISCAL", "NFe");
}

void TF_eDocObservacao::gravarObservacaoCTe(db::Query& Q_Notas) {
    grava(Q_Notas,
          "begin update korva_fis.cte set observacoes_gerais = :observacoes where id_cte = :id_cte; end;", "ID_CTE",
          "CTe");
}

void TF_eDocObservacao::gravarObservacaoMDFe() {
    // The engine gives no MDF-e selection: the manifest is the one the
    // caller's observation row shows, so the edit is not lost.
    db::Dataset* observacao = _dataSource ? _dataSource->DataSet() : nullptr;
    if (!observacao || !observacao->Active() || observacao->IsEmpty()) return;
    escreve({Numero(observacao->FieldByName("ID"))},
            "begin update korva_fis.mdfe set informacao_complementar = :observacoes where id_mdfe = :id_mdfe; end;",
            "id_mdfe");
}

void TF_eDocObservacao::grava(db::Query& notas, const char* bloco, const char* coluna, const char* documento) {
    notas.Last();
    notas.First();
    if (notas.RecordCount() > 1 &&
        ui::MessageDlgCaption("Atenção",
                              std::string("Atenção! Existe mais de uma ") + documento +
                                  " selecionada. Esta observação será aplicada em todas " + documento +
                                  "´s selecionadas.\rCofirma a operação?",
                              ui::MsgDlgType::mtWarning, ui::mbYesNo, ui::mrNo) != ui::mrYes)
        return;
    std::vector<double> ids;
    for (notas.First(); !notas.Eof(); notas.Next()) ids.push_back(Numero(notas.FieldByName(coluna)));
    escreve(ids, bloco, rtl::LowerCase(coluna));
}

void TF_eDocObservacao::escreve(const std::vector<double>& ids, const char* bloco, const std::string& parametro) {
    // The memo's lines, each followed by a line break, as they are printed.
    std::string texto;
    for (int i = 0; i < DBMemo1->Lines.Count(); ++i) texto += DBMemo1->Lines[i] + "\r\n";
    db::Database& base = _database ? *_database : db::Database::Get("Data_Base");
    try {
        TransacaoComando transacao(base);
        db::Query bloco_(std::string("Data_Base"));
        bloco_.SetDatabase(&base);
        bloco_.SQL.SetText(bloco);
        for (double id : ids) {
            bloco_.ParamByName("observacoes").SetValue(rtl::Variant(texto));
            bloco_.ParamByName(parametro).SetValue(rtl::Variant(id));
            bloco_.ExecSQL();
        }
        transacao.Confirma();
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Problemas ao gravar Observações!\r") + e.what(), ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void mostrarObservacoes(ui::Component* owner, IImplementsEdoc* telaEdoc, db::Query& observacoes,
                        db::DataSource* dsObservacoes, const rtl::Variant& idNota, const rtl::Variant& idCte,
                        const rtl::Variant& idMdfe, const std::string& situacao) {
    observacoes.Close();
    observacoes.ParamByName("ID_NOTA_FISCAL").SetValue(idNota);
    observacoes.ParamByName("ID_CTE").SetValue(idCte);
    observacoes.ParamByName("ID_MDFE").SetValue(idMdfe);
    observacoes.Open();
    F_eDocObservacao = new TF_eDocObservacao(owner);
    std::unique_ptr<TF_eDocObservacao> dialogo(F_eDocObservacao);
    dialogo->prc_set_situacaoDocumento(situacao);
    dialogo->prc_set_tipoObservacao(observacoes.IsEmpty() ? std::string()
                                                          : Texto(observacoes.FieldByName("TIPO")));
    dialogo->prc_set_database(observacoes.GetDatabase());
    dialogo->prc_set_dsObservacoes(dsObservacoes);
    dialogo->prc_set_telaEdoc(telaEdoc);
    dialogo->ShowModal();
}

}  // namespace korva

// The CT-e documents the dispatcher asks the screen for, and the screen's
// invoice statements that the invoice layout designer takes over.
#include "edoc/manager/U_eDoc.h"

#include "platform/db/query.h"
#include "platform/rtl/scope.h"
#include "printing/U_LayoutNotaFiscal.h"

namespace korva {

namespace {

// The designer copies the statements from a screen made for the purpose
// and released at once, also when the copy fails.
const bool copiaRegistrada = (RegistraCopiaConsultasNotaFiscal([](ui::Component* dono, db::Query& notaFiscal,
                                                                   db::Query& itemNota) {
                                  auto* tela = new TF_eDoc(dono);
                                  rtl::ScopeExit libera([tela] { tela->Free(); });
                                  for (auto [origem, destino] :
                                       {std::pair{tela->Q_NotaFiscal.get(), &notaFiscal},
                                        std::pair{tela->Q_ItemNota.get(), &itemNota}}) {
                                      destino->SQL.SetText(origem->SQL.Joined());
                                      for (int i = 0; i < origem->Params.Count() && i < destino->Params.Count(); ++i) {
                                          destino->Params[i].Name = origem->Params[i].Name;
                                          destino->Params[i].DataType = origem->Params[i].DataType;
                                      }
                                  }
                              }),
                              true);

}  // namespace

void TF_eDoc::previewAbastecimentoViagem(bool p_imprimir) {
    if (!AbastecimentoViagem)
        AbastecimentoViagem = std::make_unique<TeDocAbastecimentoViagem>(
            this, [this] { return selecionarCTe(); }, [this](bool ligar) { habilitarBotoes(ligar); });
    AbastecimentoViagem->previewAbastecimentoViagem(p_imprimir);
}

namespace {

// A statement over one note, its id bound as a number.
std::unique_ptr<db::Query> ConsultaPorIdNotaFiscal(const char* sql) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.Add(sql);
    q->ParamByName("id_nota_fiscal").DataType = db::FieldType::Float;
    return q;
}

}  // namespace

std::unique_ptr<db::Query> TF_eDoc::ConsultaNotaFiscal() {
    return ConsultaPorIdNotaFiscal(
        "SELECT N.ID_NOTA_FISCAL, N.CODIGO_EMPRESA, N.CHAVE_ACESSO, N.TIPO_DOCUMENTO, N.NUMERO_DOCUMENTO, N.SERIE,\n"
        "       N.DATA_EMISSAO, N.SITUACAO, N.FORMA_EMISSAO, N.ID_ENTIDADE_DEST, N.NOME_DEST, N.VALOR_TOTAL,\n"
        "       N.PROTOCOLO_AUTORIZACAO, N.DATA_AUTORIZACAO, E.RAZAO_SOCIAL EMPRESA, E.CGC CNPJ_EMPRESA\n"
        "  FROM KORVA_NFE.NOTA_FISCAL N\n"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
        " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal");
}

std::unique_ptr<db::Query> TF_eDoc::ConsultaItemNota() {
    return ConsultaPorIdNotaFiscal(
        "SELECT I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL, M.DESCRICAO, I.UNIDADE_ENTRADA,\n"
        "       I.QUANTIDADE_UND QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL\n"
        "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
        "  JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
        "  LEFT JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        " WHERE NE.ID_NOTA_FISCAL = :id_nota_fiscal\n"
        " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
}

}  // namespace korva

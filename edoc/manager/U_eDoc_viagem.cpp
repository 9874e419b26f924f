// The screen's transport lists: the CT-e list, the trip list (a trip's
// CT-e, or a load's CT-e with their NF-e), the NFS-e list and the MDF-e
// list (keyed, or of a load or trip); the trip and MDF-e links of the load
// list's current load; the CT-e and MDF-e mode lists; and the CT-e
// selection under key 1.
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocListasCTe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// Every column of an MDF-e row, in the order the MDF-e tab lists them.
const char* const kColunasMDFe =
    "MDFE.ID_MDFE, MDFE.CODIGO_EMPRESA, MDFE.SITUACAO_FECHAMENTO, MDFE.SITUACAO_MDFE, "
    "MDFE.EMITENTE_UF_CODIGO_IBGE, MDFE.TIPO_AMBIENTE, MDFE.TIPO_EMITENTE, MDFE.MODELO_ID_DOCUMENTO, "
    "MDFE.MODELO_CODIGO_DOCUMENTO, MDFE.SERIE, MDFE.NUMERO_MDFE, MDFE.DATA_EMISSAO, MDFE.DATA_SAIDA, "
    "MDFE.CHAVE_ACESSO_DIGITO, MDFE.MODALIDADE_TRANSPORTE, MDFE.FORMA_EMISSAO, "
    "MDFE.PROCESSO_EMISSAO, MDFE.PROCESSO_EMISSAO_VERSAO, MDFE.CHAVE_ACESSO, "
    "MDFE.UF_CARREGAMENTO_INICIAL, MDFE.UF_CARREGAMENTO_INICIAL_CODIGO, "
    "MDFE.UF_DESCARREGAMENTO_FINAL, MDFE.UF_DESCARREGAMENTO_FINAL_COD, MDFE.EMITENTE_ID_ENTIDADE, "
    "MDFE.EMITENTE_CNPJ, MDFE.EMITENTE_INSCRICAO_ESTADUAL, MDFE.EMITENTE_RAZAO_SOCIAL, "
    "MDFE.EMITENTE_NOME_FANTASIA, MDFE.EMITENTE_ENDERECO, MDFE.EMITENTE_ENDERECO_NUMERO, "
    "MDFE.EMITENTE_COMPLEMENTO, MDFE.EMITENTE_BAIRRO, MDFE.EMITENTE_MUNICIPIO_ID, "
    "MDFE.EMITENTE_MUNICIPIO_CODIGO, MDFE.EMITENTE_MUNICIPIO_NOME, MDFE.EMITENTE_CEP, "
    "MDFE.EMITENTE_UF, MDFE.EMITENTE_FONE, MDFE.EMITENTE_EMAIL, MDFE.TOTAL_QUANTIDADE_CTE, "
    "MDFE.TOTAL_QUANTIDADE_CT, MDFE.TOTAL_QUANTIDADE_NFE, MDFE.TOTAL_QUANTIDADE_NF, "
    "MDFE.TOTAL_VALOR_MERCADORIA_TRANSP, MDFE.TOTAL_UNIDADE_MEDIDA_CARGA, "
    "MDFE.TOTAL_PESO_BRUTO_CARGA, MDFE.INFORMACAO_FISCO, MDFE.INFORMACAO_COMPLEMENTAR, "
    "MDFE.EMITENTE_RNTRC, MDFE.CIOT, MDFE.VEICULO1_CODIGO, MDFE.VEICULO1_PLACA, MDFE.VEICULO1_TARA, "
    "MDFE.VEICULO1_CAPACIDADEKG, MDFE.VEICULO1_CAPACIDADEM3, MDFE.VEICULO1_UF, "
    "MDFE.VEICULO1_TIPO_RODADO, MDFE.VEICULO1_TIPO_CARROCERIA, MDFE.VEICULO1_OUTRO_PROPRIETARIO, "
    "MDFE.VEICULO1_PROPRIETARIO_ID_ENT, MDFE.VEICULO1_PROPRIETARIO_RNTC, "
    "MDFE.VEICULO1_PROPRIETARIO_TIPO, MDFE.VEICULO1_PROPRIETARIO_UF, "
    "MDFE.VEICULO1_PROPRIETARIO_CPF_CNPJ, MDFE.VEICULO1_PROPRIETARIO_NOME, "
    "MDFE.VEICULO1_PROPRIETARIO_IE, MDFE.VEICULO2_CODIGO, MDFE.VEICULO2_PLACA, MDFE.VEICULO2_TARA, "
    "MDFE.VEICULO2_CAPACIDADEKG, MDFE.VEICULO2_CAPACIDADEM3, MDFE.VEICULO2_UF, "
    "MDFE.VEICULO2_TIPO_RODADO, MDFE.VEICULO2_TIPO_CARROCERIA, MDFE.VEICULO2_OUTRO_PROPRIETARIO, "
    "MDFE.VEICULO2_PROPRIETARIO_ID_ENT, MDFE.VEICULO2_PROPRIETARIO_RNTC, "
    "MDFE.VEICULO2_PROPRIETARIO_TIPO, MDFE.VEICULO2_PROPRIETARIO_UF, "
    "MDFE.VEICULO2_PROPRIETARIO_CPF_CNPJ, MDFE.VEICULO2_PROPRIETARIO_NOME, "
    "MDFE.VEICULO2_PROPRIETARIO_IE, MDFE.VEICULO3_CODIGO, MDFE.VEICULO3_PLACA, MDFE.VEICULO3_TARA, "
    "MDFE.VEICULO3_CAPACIDADEKG, MDFE.VEICULO3_CAPACIDADEM3, MDFE.VEICULO3_UF, "
    "MDFE.VEICULO3_TIPO_RODADO, MDFE.VEICULO3_TIPO_CARROCERIA, MDFE.VEICULO3_OUTRO_PROPRIETARIO, "
    "MDFE.VEICULO3_PROPRIETARIO_ID_ENT, MDFE.VEICULO3_PROPRIETARIO_RNTC, "
    "MDFE.VEICULO3_PROPRIETARIO_TIPO, MDFE.VEICULO3_PROPRIETARIO_UF, "
    "MDFE.VEICULO3_PROPRIETARIO_CPF_CNPJ, MDFE.VEICULO3_PROPRIETARIO_NOME, "
    "MDFE.VEICULO3_PROPRIETARIO_IE, MDFE.VEICULO4_CODIGO, MDFE.VEICULO4_PLACA, MDFE.VEICULO4_TARA, "
    "MDFE.VEICULO4_CAPACIDADEKG, MDFE.VEICULO4_CAPACIDADEM3, MDFE.VEICULO4_UF, "
    "MDFE.VEICULO4_TIPO_RODADO, MDFE.VEICULO4_TIPO_CARROCERIA, MDFE.VEICULO4_OUTRO_PROPRIETARIO, "
    "MDFE.VEICULO4_PROPRIETARIO_ID_ENT, MDFE.VEICULO4_PROPRIETARIO_RNTC, "
    "MDFE.VEICULO4_PROPRIETARIO_TIPO, MDFE.VEICULO4_PROPRIETARIO_UF, "
    "MDFE.VEICULO4_PROPRIETARIO_CPF_CNPJ, MDFE.VEICULO4_PROPRIETARIO_NOME, "
    "MDFE.VEICULO4_PROPRIETARIO_IE, MDFE.SEQUENCIAL_CATEGORIA_PEDIDO, MDFE.SEQUENCIAL_ROMANEIO, "
    "MDFE.DATA_CRIACAO, MDFE.USUARIO_CRIACAO, MDFE.DATA_CANCELAMENTO, MDFE.USUARIO_CANCELAMENTO, "
    "MDFE.DATA_AUTORIZACAO, MDFE.USUARIO_TRANSMISSAO, "
    "SUBSTR(KORVA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(MDFE.SITUACAO_MDFE), 1, 100) DESCRICAO_SITUACAO,"
    " SUBSTR(KORVA_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO(MDFE.FORMA_EMISSAO), 1, 100) MODO,"
    " SUBSTR(KORVA_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE(MDFE.TIPO_EMITENTE), 1, 100) DESCRICAO_TIPO_EMITENTE,"
    " NVL(MDFE.TOTAL_QUANTIDADE_CTE, 0) + NVL(MDFE.TOTAL_QUANTIDADE_CT, 0) + NVL(MDFE.TOTAL_QUANTIDADE_NFE, 0) +"
    " NVL(MDFE.TOTAL_QUANTIDADE_NF, 0) TOTAL_QUANTIDADE_DOC";

// The master load of a load, or the load itself.
const char* const kRomaneioMestre =
    "(SELECT NVL(R.SEQUENCIAL_ROMANEIO_MESTRE, R.SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO R"
    "  WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)";

void ReabreCom(db::Query* q, std::initializer_list<std::pair<const char*, rtl::Variant>> parametros) {
    q->Close();
    for (const auto& [nome, valor] : parametros) q->ParamByName(nome).SetValue(valor);
    q->Open();
}


void FormataValores(db::Dataset& d, std::initializer_list<const char*> campos, const char* formato) {
    for (const char* c : campos)
        if (db::Field* f = d.FindField(c)) f->DisplayFormat = formato;
}

}  // namespace

void TF_eDoc::ConstroiConsultasTransporte() {
    Q_Cte->SQL.SetText(SqlListaCTe());

    Q_Viagem->SQL.SetText(SqlListaViagem());

    Q_ViagemCteNfe = CriaConsulta(this, "Q_ViagemCteNfe");
    Q_ViagemCteNfe->SQL.SetText(SqlListaViagemRomaneio());

    Q_VerificaFat_NFe_CTe = CriaConsulta(this, "Q_VerificaFat_NFe_CTe");
    Q_VerificaFat_NFe_CTe->SQL.SetText(SqlVerificaFatNFeCTe());

    // The exit NF-e listed under the key the caller names, once per receivable.
    Q_NFSe->SQL.SetText(kSqlListaNFSe);

    // The closed MDF-e listed under key 16, all ticked.
    Q_MDFe->SQL.SetText(std::string("SELECT /*9038*/ 1 SEL, 'MDF' ESPECIE, ") + kColunasMDFe +
                        ", '' LINHA_DIGITAVEL"
                        "  FROM KORVA_FIS.MDFE MDFE"
                        " WHERE MDFE.ID_MDFE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 16)"
                        "   AND MDFE.SITUACAO_FECHAMENTO = 'F'"
                        " ORDER BY MDFE.NUMERO_MDFE");

    // The closed MDF-e of a load (its master load) or of a trip, unticked.
    Q_MDFeRomaneioViagem = CriaConsultaEmCache(this, "Q_MDFeRomaneioViagem",
        std::string("SELECT * /*9038*/ FROM (SELECT 0 SEL, 'MDF' ESPECIE, ") + kColunasMDFe +
        "  FROM KORVA_FIS.MDFE MDFE WHERE MDFE.SEQUENCIAL_ROMANEIO = " + kRomaneioMestre +
        "   AND MDFE.SITUACAO_FECHAMENTO = 'F'"
        " UNION SELECT 0 SEL, 'MDF' ESPECIE, " + kColunasMDFe +
        "  FROM KORVA_FIS.MDFE MDFE WHERE MDFE.ID_CTE_VIAGEM = :ID_CTE_VIAGEM AND MDFE.SITUACAO_FECHAMENTO = 'F')"
        " ORDER BY NUMERO_MDFE");

    Q_VerificaFatVia_MDFe = CriaConsultaEmCache(this, "Q_VerificaFatVia_MDFe",kSqlMDFeRomaneioViagem);

    // The MDF-e ticked on the tab (key 1), with the protocol and the
    // authorisation moment the events carry.
    {
        std::string colunas = kColunasMDFe;
        const std::string chave = "MDFE.CHAVE_ACESSO, ";
        colunas.replace(colunas.find(chave), chave.size(), chave + "MDFE.NUMERO_PROTOCOLO, ");
        Q_MDFeSelecionado = CriaConsulta(this, "Q_MDFeSelecionado");
        Q_MDFeSelecionado->SQL.SetText(
            "SELECT /*9038*/ 1 SEL, 'MDF' ESPECIE, " + colunas +
            ", REPLACE(TO_CHAR(MDFE.DATA_AUTORIZACAO, 'YYYY-MM-DD HH24:MI:SS'), ' ', 'T') DATA_HORA_EVENTO"
            "  FROM KORVA_FIS.MDFE MDFE"
            " WHERE MDFE.ID_MDFE IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)");
    }

    Q_CTeSelecionado = CriaConsulta(this, "Q_CTeSelecionado");
    Q_CTeSelecionado->SQL.SetText(SqlCTeSelecionado());
}

void TF_eDoc::LigaEventosTransporte() {
    Q_Viagem->AfterOpen = [this](db::Dataset& d) { Q_ViagemAfterOpen(d); };
    Q_ViagemCteNfe->AfterOpen = [this](db::Dataset& d) { Q_ViagemAfterOpen(d); };
    Q_NFSe->AfterOpen = [this](db::Dataset& d) { Q_NFSeAfterOpen(d); };
    LigaMarcacaoCTe();
}

// ---- list formats

void TF_eDoc::Q_RomaneioAfterOpen(db::Dataset& DataSet) {
    FormataValores(DataSet, {"VALOR_TOTAL"}, "#,0.00");
    FormataValores(DataSet, {"PESO_BRUTO"}, "#,0.000");
    v_sequencial_romaneio_selecionado = DataSet.IsEmpty() ? 0 : Numero(DataSet.FieldByName("SEQUENCIAL_ROMANEIO"));
}

void TF_eDoc::Q_ViagemAfterOpen(db::Dataset& DataSet) {
    FormataValores(DataSet, {"VALOR_TOTAL_CARGA", "VALOR_PRESTACAO_SERVICO_TOTAL"}, "#,0.00");
}

void TF_eDoc::Q_CteAfterOpen(db::Dataset& DataSet) {
    FormataValores(DataSet, {"VALOR_PREST_SERVICO_TOTAL", "VALOR_PRESTACAO_SERVICO_TOTAL", "VALOR_TOTAL_CARGA"},
                   "#,0.00");
}

void TF_eDoc::Q_NFSeAfterOpen(db::Dataset& DataSet) { FormataValores(DataSet, {"VALOR_TOTAL"}, "#,0.00"); }

void TF_eDoc::Q_MDFeAfterOpen(db::Dataset& DataSet) {
    FormataValores(DataSet, {"TOTAL_VALOR_MERCADORIA_TRANSP"}, "#,0.00");
    FormataValores(DataSet, {"TOTAL_QUANTIDADE_DOC"}, "#,0");
}

// ---- a load's trip and MDF-e

void TF_eDoc::Q_RomaneioAfterScroll(db::Dataset& DataSet) {
    if (DataSet.IsEmpty()) return;
    const double romaneio = Numero(DataSet.FieldByName("SEQUENCIAL_ROMANEIO"));
    if (romaneio == v_sequencial_romaneio_selecionado) return;
    v_sequencial_romaneio_selecionado = romaneio;
    verificarViagemRomaneio(romaneio);
    verificarMDFeRomaneio(romaneio, 0);
}

void TF_eDoc::verificarViagemRomaneio(double sequencialRomaneio) {
    ReabreCom(Q_VerificaFat_NFe_CTe, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencialRomaneio)}});
    if (Q_VerificaFat_NFe_CTe->IsEmpty()) return;
    v_id_viagem_romaneio = Numero(Q_VerificaFat_NFe_CTe->FieldByName("ID_CTE_VIAGEM"));
    v_sequencial_romaneio_viagem = sequencialRomaneio;
    habilitaEdoc_Nfe_Cte(sequencialRomaneio);
}

void TF_eDoc::habilitaEdoc_Nfe_Cte(double sequencialRomaneio) {
    Q_Viagem->Close();
    Q_Viagem->SQL.SetText(Q_ViagemCteNfe->SQL.Text());
    ReabreCom(Q_Viagem, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencialRomaneio)}});
    if (!Q_Viagem->IsEmpty()) TabSheetViagem->TabVisible = true;
}

void TF_eDoc::verificarMDFeRomaneio(double sequencialRomaneio, double idCteViagem) {
    ReabreCom(Q_VerificaFatVia_MDFe, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencialRomaneio)},
                                      {"ID_CTE_VIAGEM", rtl::Variant(idCteViagem)}});
    if (!Q_VerificaFatVia_MDFe->IsEmpty()) habilitaEdocViagem(sequencialRomaneio, idCteViagem);
}

void TF_eDoc::habilitaEdocViagem(double sequencialRomaneio, double idCteViagem) {
    // From here on the MDF-e list is the load's or trip's.
    Q_MDFe->Close();
    Q_MDFe->SQL.SetText(Q_MDFeRomaneioViagem->SQL.Text());
    ReabreCom(Q_MDFe, {{"SEQUENCIAL_ROMANEIO", rtl::Variant(sequencialRomaneio)},
                       {"ID_CTE_VIAGEM", rtl::Variant(idCteViagem)}});
    if (!Q_MDFe->IsEmpty()) TabSheetMDFe->TabVisible = true;
}

// ---- mode lists

void TF_eDoc::carregarModosCTe() {
    comboModo->Items.Clear();
    for (const char* m : {"Normal", "FS-DA", "SVC-RS", "SVC-SP"}) comboModo->Items.Add(m);
    comboModo->ItemIndex = 0;
    desabilitarItemCombo(comboModo, 1, true);
}

void TF_eDoc::carregarModosMDFe() {
    comboModo->Items.Clear();
    for (const char* m : {"Normal", "Contingência"}) comboModo->Items.Add(m);
    comboModo->ItemIndex = 0;
}

// ---- CT-e selection

db::Query* TF_eDoc::selecionarCTe() {
    LimpaClausulaIn(1);
    db::Query* lista = TabSheetCTe->TabVisible() ? Q_Cte : Q_Viagem;
    if (ComLinha(lista) && lista->FindField("SEL") && lista->FindField("ID_CTE")) {
        const db::Bookmark marca = lista->GetBookmark();
        for (lista->First(); !lista->Eof(); lista->Next())
            if (Numero(lista->FieldByName("SEL")) == 1)
                InsereClausulaIn(1, rtl::Variant(Numero(lista->FieldByName("ID_CTE"))));
        if (lista->BookmarkValid(marca)) lista->GotoBookmark(marca);
    }
    Q_CTeSelecionado->Close();
    Q_CTeSelecionado->Open();
    return Q_CTeSelecionado;
}

}  // namespace korva

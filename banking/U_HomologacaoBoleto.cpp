// The account homologation key: built from the slip title row, the
// company's financial and sales parameters and three texts of the issuing
// screen; stored as the reference while the pair is in homologation,
// compared with it once the pair is approved.
#include "banking/U_HomologacaoBoleto.h"

#include "banking/U_EdocImpressaoBoleto.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// The steps of the check pass their state through this record rather than through parameters.
// ConfereChaveHomologacao fills it; the comparison and both writers read the account, charge kind,
// title, version and reference from it. It is a plain global without locking, so one check must
// end before another starts.
THomologacaoBoleto HomologacaoAtual;

namespace {

// Joins the key and splits it again, so a value that contains it counts as more than one field.
constexpr const char* kSeparador = "|";
// Names the field order of CamposChaveHomologacao. Versions are compared as text, and a key is
// built or compared only when the stored version equals this one.
const std::string kVersaoChave = "1";
// Stands in the divergence row where a field label would be, when the two keys cannot be paired
// field by field.
constexpr const char* kRotuloQuantidade = "ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE";

// The scrambler's own key serves alone: the caller adds no part of its own.
std::string Cifra(const std::string& modo, const std::string& texto) { return CifraTexto(modo, texto, ""); }

// A column's text as the dataset renders it; a closed or empty dataset
// (a company without a parameters row) gives an empty text.
std::string ValorColuna(db::Dataset& ds, const char* coluna) {
    if (!ds.Active() || ds.IsEmpty()) return {};
    return Texto(ds.FieldByName(coluna));
}

// Decides between overwriting the reference and comparing with it: null or "0" gives true, "1"
// gives false.
bool EmHomologacao(const rtl::Variant& homologado) {
    const std::string v = Texto(homologado);
    return v.empty() || v == "0";
}

// The stored reference in clear. A text that does not unscramble (changed by
// hand, or under another installation's key) is a reference of no fields:
// the comparison reports it as a change of the key's shape.
std::vector<std::string> CamposReferencia() {
    // An approved pair that never stored a key ends up here; its zero fields make the comparison
    // report a change of quantity.
    if (HomologacaoAtual.Chave_boleto.empty()) return {};
    std::string chave;
    // Only a conversion error counts as an unreadable reference; other exceptions pass on to the
    // caller.
    try {
        chave = Cifra("D", HomologacaoAtual.Chave_boleto);
    } catch (const rtl::EConvertError&) {
        return {};
    }
    return QuebraTexto(chave, kSeparador);
}

}  // namespace

// The order of this list is the stored layout. Under the same version, inserting, removing or
// moving an entry pairs new values with old ones of other fields, and approved pairs would report
// divergences though nothing was changed. The Boleto column names must match the aliases of the
// slip query.
const std::vector<CampoChaveHomologacao>& CamposChaveHomologacao() {
    using O = OrigemCampoChave;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<CampoChaveHomologacao> campos = {
        {O::Boleto, "NUMERO_DOCUMENTO_BOLETO", "Número Documento"},
        {O::Boleto, "IMPRESSAO_VENCIMENTO_FAT", "Impressão Vencimento"},
        {O::Boleto, "COMPLEMENTO_CEDENTE", "Complemento Cedente"},
        {O::Boleto, "VALOR_MINIMO_BOLETO", "Valor Mínimo Boleto"},
        {O::Boleto, "NAO_EMITE_BOLETO_FATURAMENTO", "Não Imprimir/Enviar Boleto no Faturamento"},
        {O::Boleto, "TAXA_ADICIONAL", "Taxa Adicional"},
        {O::Boleto, "PERCENTUAL_MORA_DIARIA", "Mora Diária"},
        {O::Boleto, "LOCAL_PAGAMENTO", "Local Pagamento"},
        {O::Boleto, "CARTEIRA", "Carteira"},
        {O::Boleto, "CARTEIRA_IMPRESSAO", "Carteira Boleto"},
        {O::Boleto, "ESPECIE_BOLETO", "Espécie Boleto"},
        {O::Boleto, "NOME_CEDENTE", "Nome Cedente"},
        {O::Boleto, "IMPRIME_ENDERECO_CEDENTE", "Imprime Endereço Cedente"},
        {O::Boleto, "ENDERECO_CEDENTE", "Endereço Cedente"},
        {O::Boleto, "IMPRIME_SACADOR_AVALISTA", "Imprime Sacador Avalista"},
        {O::Boleto, "USO_BANCO_COBRANCA", "Uso Banco"},
        {O::Boleto, "IMPRIME_DIGITO_VERIFICADOR", "Imprime Dígito Verificador"},
        {O::Boleto, "NOSSO_NUMERO_REGRA_PADRAO", "Seguir Regra Padrão para o Nosso Número"},
        {O::Boleto, "ACEITE_COBRANCA", "Aceite"},
        {O::Boleto, "CODIGO_CEDENTE_FORMATADO", "Código Cedente Formatado"},
        {O::Boleto, "CODIGO_CEDENTE", "Código Cedente"},
        {O::Boleto, "DIGITO_CEDENTE", "Dígito Cedente"},
        {O::Boleto, "CODIGO_EMPRESA_BANCO", "Código Empresa Banco"},
        {O::Boleto, "IDENTIFICACAO_EMPRESA_COBRANCA", "Identificação Empresa"},
        {O::Boleto, "SEQ_CONTA_CORRENTE_DEFAULT", "Sequencial Conta Corrente Default"},
        {O::Boleto, "CONTA_CORRENTE_DEFAULT", "Conta Corrente Default"},
        {O::Boleto, "DIGITO_CONTA_CORRENTE_DEFAULT", "Dígito Conta Corrente Default"},
        {O::Boleto, "TIPO_CONTA", "Tipo Conta"},
        {O::Boleto, "MULTA", "Multa"},
        {O::Boleto, "TIPO_IDENTIFICADOR_BOLETO", "Tipo Identificador Boleto"},
        {O::Boleto, "COBRANCA_REGISTRADA", "Cobrança Registrada"},
        {O::Boleto, "TIPO_COBRANCA_CARTEIRA", "Tipo Cobrança"},
        {O::Boleto, "CIP", "CIP"},
        {O::Boleto, "BOLETO_RESPONSABILIDADE", "Responsabilidade Boleto"},
        {O::Boleto, "DIAS_PROTESTO", "Dias Protesto"},
        {O::Boleto, "CODIGO_CONVENIO_PAGAMENTO", "Convênio Pagamento"},
        {O::Boleto, "LINHA_DIGITAVEL_RECIB_PAGADOR", "Imprime Linha Digitável no Recibo do Pagador"},
        {O::Boleto, "OPERACAO_DAYCOVAL", "Operação DAYCOVAL"},
        {O::Boleto, "CODIGO_CEDENTE_DAYCOVAL", "Código Cedente DAYCOVAL"},
        {O::Boleto, "DIGITO_CEDENTE_DAYCOVAL", "Dígito Cedente DAYCOVAL"},
        {O::Boleto, "NOME_BENEFICIARIO", "Nome Beneficiário"},
        {O::ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA", "Imprime Comprovante Entrega"},
        {O::Observacao, "", "Observação"},
        {O::PostoAgencia, "", "Posto Agência"},
        {O::Boleto, "SEQ_CONTA_CORRESPONDENTE", "Conta Correspondente"},
        {O::Boleto, "BANCO_CORRESPONDENTE", "Banco Correspondente"},
        {O::DadosAgencia, "CODIGO_AGENCIA_DEFAULT", "Agencia Default"},
        {O::DadosAgencia, "DIGITO_AGENCIA_DEFAULT", "Dígito Agência Default"},
        {O::DadosAgencia, "CODIGO_AGENCIA_CORRESPONDENTE", "Agência Correspondente"},
        {O::DadosAgencia, "DIGITO_AGENCIA_CORRESPONDENTE", "Dígito Agência Correspondente"},
        {O::DadosAgencia, "NUMERO_CONTA_CORRESPONDENTE", "Conta Correspondente"},
        {O::DadosAgencia, "DIGITO_CONTA_CORRESPONDENTE", "Dígito Conta Correspondente"},
        {O::ParametrosVendas, "DESCONTO_ABATIMENTO_BOLETO", "Desconto Abatimento Boleto"},
        {O::Boleto, "NOSSO_NUMERO_INI", "Início Faixa"},
        {O::Boleto, "NOSSO_NUMERO_FIM", "Fim Faixa"},
        {O::Boleto, "PREFIXO_BOLETO", "Prefixo/Código Convenio"},
        {O::Boleto, "QUANTIDADE_RESTA_MSG", "Quantidade para Aviso"},
        {O::Boleto, "FLAG_MENSAGEM", "Exibir Aviso de Término da Faixa"},
    };
    return campos;
}

// Walks the field list in order and takes each value from the dataset or text its origin names.
// The slip dataset must stand on the title being checked. No value is skipped for being empty,
// since its position is what identifies it to the comparison.
std::string MontaChaveHomologacao(db::Dataset& boleto, db::Dataset& parametrosFinanceiro, db::Dataset& parametros,
                                  const std::string& observacao, const std::string& postoAgencia,
                                  const std::string& dadosAgencia) {
    std::string chave;
    bool primeiro = true;
    // Set at the first agency entry. The other five then add neither value nor separator, so 58
    // entries give 53 joined values.
    bool dadosAgenciaPostos = false;
    for (const CampoChaveHomologacao& campo : CamposChaveHomologacao()) {
        std::string valor;
        switch (campo.origem) {
            case OrigemCampoChave::Boleto: valor = ValorColuna(boleto, campo.coluna); break;
            case OrigemCampoChave::ParametrosFinanceiro: valor = ValorColuna(parametrosFinanceiro, campo.coluna); break;
            case OrigemCampoChave::ParametrosVendas: valor = ValorColuna(parametros, campo.coluna); break;
            case OrigemCampoChave::Observacao: valor = observacao; break;
            case OrigemCampoChave::PostoAgencia: valor = postoAgencia; break;
            case OrigemCampoChave::DadosAgencia:
                // The six fields travel as the one text the screen joined.
                if (dadosAgenciaPostos) continue;
                dadosAgenciaPostos = true;
                valor = dadosAgencia;
                break;
        }
        // The flag is needed because an empty first value must still be followed by a separator:
        // "" and "A" give "|A". Testing whether the key is empty would give "A" and move every
        // field by one.
        if (!primeiro) chave += kSeparador;
        chave += valor;
        primeiro = false;
    }
    return chave;
}

// Fills the record from the first row found. The title number and the account description are not
// in this query and keep their defaults; ConfereChaveHomologacao sets the title afterwards.
THomologacaoBoleto BuscaHomologacaoBoleto(double idEspecieCobranca, double sequencialContaCorrente) {
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT /*PRG# 9070*/ id_homologacao_boleto, homologado, chave_boleto, data_chave_boleto,\n"
        "       usuario_chave_boleto, versao_chave_boleto, id_especie_cobranca, sequencial_conta_corrente\n"
        "  FROM korva_fin.homologacao_boleto\n"
        " WHERE id_especie_cobranca = :id_especie_cobranca\n"
        "   AND sequencial_conta_corrente = :sequencial_conta_corrente");
    LigaBinds(q.Params, {{"id_especie_cobranca", idEspecieCobranca},
                           {"sequencial_conta_corrente", sequencialContaCorrente}});
    q.Open();
    THomologacaoBoleto h;
    // The record returned here has id 0, which the caller reads as a pair without a row.
    if (q.IsEmpty()) return h;
    h.Id_homologacao_boleto = Numero(q.FieldByName("id_homologacao_boleto"));
    const std::string homologado = Texto(q.FieldByName("homologado"));
    // An empty column becomes a real Null, which EmHomologacao treats like "0".
    h.Homologado = homologado.empty() ? rtl::Null() : rtl::Variant(homologado);
    h.Chave_boleto = Texto(q.FieldByName("chave_boleto"));
    h.Data_chave_boleto = Texto(q.FieldByName("data_chave_boleto"));
    h.Usuario_chave_boleto = Texto(q.FieldByName("usuario_chave_boleto"));
    h.Versao_chave_boleto = Texto(q.FieldByName("versao_chave_boleto"));
    h.Id_especie_cobranca = Numero(q.FieldByName("id_especie_cobranca"));
    h.sequencial_conta_corrente = Numero(q.FieldByName("sequencial_conta_corrente"));
    return h;
}

namespace {
// The function object is created on first use, so a module may register its report during its own
// start-up, whatever the order in which modules are initialised.
std::function<void()>& RelatorioDivergencia() {
    static std::function<void()> exibe;
    return exibe;
}
}  // namespace

// A second registration replaces the first; registering an empty function removes the report.
void RegistraRelatorioDivergenciaHomologacao(std::function<void()> exibe) { RelatorioDivergencia() = std::move(exibe); }

bool ExibeRelatorioDivergenciaHomologacao() {
    // An empty function object tests false, and calling one would throw.
    if (!RelatorioDivergencia()) return false;
    RelatorioDivergencia()();
    return true;
}

void LimpaDivergenciasHomologacao() {
    // The table holds this connection's rows only (a session's scratch table).
    ExecutaComando("DELETE FROM korva_fin.divergencia_homologacao_boleto");
}

void LimpaHomologacaoAtual() { HomologacaoAtual = THomologacaoBoleto{}; }

// Reads the table rather than HomologacaoAtual, so it still answers after the check has emptied
// the record.
bool ExisteDivergenciaHomologacao() {
    return Numero(ValorConsulta("SELECT /*PRG# 9070*/ COUNT(*) FROM korva_fin.divergencia_homologacao_boleto")) > 0;
}

// Works on the current record, which must already hold the pair's id and the title. The time and
// user are read once, before the transaction, so the reference and its history row carry the same
// values.
void GravaChaveHomologacao(const std::string& chaveCifrada) {
    const rtl::TDateTime agora = DataHoraServidor();
    const std::string usuario = UsuarioBanco();
    // The version is a text in the record and a number in the table; text that is not a number is
    // stored as 1.
    const int versao = rtl::StrToIntDef(rtl::Trim(HomologacaoAtual.Versao_chave_boleto), 1);
    // The reference and its history row go together or not at all; inside
    // the caller's transaction they stay in it, uncommitted.
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    // The NVL turns a null state into 0 and leaves a filled one alone, so storing a key never
    // approves a pair or withdraws an approval.
    ExecutaComando(
        "UPDATE /*PRG# 9070*/ korva_fin.homologacao_boleto\n"
        "   SET chave_boleto = :chave_boleto,\n"
        "       homologado = NVL(homologado, 0),\n"
        "       data_chave_boleto = :data_chave_boleto,\n"
        "       usuario_chave_boleto = :usuario_chave_boleto,\n"
        "       versao_chave_boleto = :versao_chave_boleto\n"
        " WHERE id_homologacao_boleto = :id_homologacao_boleto",
        {{"chave_boleto", rtl::Variant(chaveCifrada)},
         {"data_chave_boleto", rtl::Variant::FromDateTime(agora)},
         {"usuario_chave_boleto", rtl::Variant(usuario)},
         {"versao_chave_boleto", rtl::Variant(versao)},
         {"id_homologacao_boleto", rtl::Variant(HomologacaoAtual.Id_homologacao_boleto)}});
    InsereLinha("korva_fin.historico_homologacao",
                {{"sequencial_conta_corrente", rtl::Variant(HomologacaoAtual.sequencial_conta_corrente)},
                 {"id_especie_cobranca", rtl::Variant(HomologacaoAtual.Id_especie_cobranca)},
                 {"tipo", rtl::Variant("B")},
                 {"sequencial_titulo_receber", rtl::Variant(HomologacaoAtual.Sequencial_titulo_receber)},
                 {"usuario", rtl::Variant(usuario)},
                 {"data", rtl::Variant::FromDateTime(agora)}},
                {{"id_historico_homologacao", "korva_fin.sq_historico_homologacao.NEXTVAL"}});
    // Reached only when both statements succeeded; an exception in either one skips it.
    transacao.Confirma();
}

// The account, charge kind and title come from HomologacaoAtual, so this must run before the
// record is emptied.
void GravaDivergenciaHomologacao(const std::string& campo, const std::string& valorAntigo,
                                 const std::string& valorNovo) {
    InsereLinha("korva_fin.divergencia_homologacao_boleto",
                {{"sequencial_conta_corrente", rtl::Variant(HomologacaoAtual.sequencial_conta_corrente)},
                 {"id_especie_cobranca", rtl::Variant(HomologacaoAtual.Id_especie_cobranca)},
                 {"sequencial_titulo_receber", rtl::Variant(HomologacaoAtual.Sequencial_titulo_receber)},
                 {"campo_alterado", rtl::Variant(campo)},
                 {"valor_antigo", rtl::Variant(valorAntigo)},
                 {"valor_novo", rtl::Variant(valorNovo)}});
}

// Writes one row per differing value: a fine going from "2" to "3" gives "Multa", "2", "3". The
// texts are compared exactly, so a change in how a value is rendered counts as a change. Nothing
// is written to the reference here.
void ComparaChaveHomologacao(const std::string& chave) {
    // For another layout the caller passes an empty key; leaving here keeps that from being
    // reported as a change of quantity.
    if (HomologacaoAtual.Versao_chave_boleto != kVersaoChave) return;
    const std::vector<std::string> antigos = CamposReferencia();
    const std::vector<std::string> novos = QuebraTexto(chave, kSeparador);
    // With different counts, positions no longer stand for the same fields, so a single row is
    // written instead of many misleading ones.
    if (antigos.size() != novos.size()) {
        // The numbers written are separators, one less than the fields: 58 fields give "57", and a
        // missing reference gives "-1". The cast to a signed type comes before the subtraction
        // because 0 - 1 would wrap round in size_t.
        GravaDivergenciaHomologacao(kRotuloQuantidade, std::to_string(static_cast<long>(antigos.size()) - 1),
                                    std::to_string(static_cast<long>(novos.size()) - 1));
        ui::MessageDlgCaption(".:: Erro ::.",
                              "Houve Alteração na quantidade de registro que compõem a chave de homologação!",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    const std::vector<CampoChaveHomologacao>& campos = CamposChaveHomologacao();
    // The sizes are equal by now, so antigos[i] is in range; the second bound protects the label
    // list when values bring extra separators. Labels after the agency entries line up only if the
    // agency text itself holds five separators, making 52 + 6 = 58 parts.
    for (size_t i = 0; i < novos.size() && i < campos.size(); ++i)
        if (antigos[i] != novos[i]) GravaDivergenciaHomologacao(campos[i].rotulo, antigos[i], novos[i]);
}

// Runs the steps in a fixed order: empty the old results, find the pair's row, build the key, then
// store or compare it. The divergence rows outlive the call for the report; the current record
// does not.
void ConfereChaveHomologacao(TF_eDocImpressaoBoleto& tela) {
    db::Query& boleto = *tela.Q_Impressao_Boleto_Laser;
    // Without a row there is no title to check and no field to read.
    if (!boleto.Active() || boleto.IsEmpty()) {
        LimpaHomologacaoAtual();
        return;
    }
    // Emptied before the lookup, so a pair without a row does not show the divergences of an
    // earlier title.
    LimpaDivergenciasHomologacao();
    LimpaHomologacaoAtual();
    // Runs on every way out from here on, including the early return and an exception, so no later
    // call works on this title's record.
    rtl::ScopeExit limpa([] { LimpaHomologacaoAtual(); });

    // The correspondent account is the one homologated when the title has it; otherwise it is the
    // account the query chose, the title's own or the bank's default.
    const double conta = boleto.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull()
                             ? Numero(boleto.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT"))
                             : Numero(boleto.FieldByName("SEQ_CONTA_CORRESPONDENTE"));
    const double especie = Numero(boleto.FieldByName("ID_ESPECIE_COBRANCA"));
    HomologacaoAtual = BuscaHomologacaoBoleto(especie, conta);
    // A pair without a row is not under homologation control.
    if (HomologacaoAtual.Id_homologacao_boleto == 0) return;
    // Set after the lookup, because that assignment replaces the whole record and the table row
    // holds no title.
    HomologacaoAtual.Sequencial_titulo_receber = Numero(boleto.FieldByName("SEQUENCIAL_TITULO_RECEBER"));
    // A row that never stored a key has the only layout there is.
    if (HomologacaoAtual.Versao_chave_boleto.empty() || HomologacaoAtual.Versao_chave_boleto == "0")
        HomologacaoAtual.Versao_chave_boleto.assign(kVersaoChave);

    // A layout this library does not know gives no key at all.
    std::string chave;
    if (HomologacaoAtual.Versao_chave_boleto == kVersaoChave)
        chave = MontaChaveHomologacao(boleto, *tela.Q_ParametrosFinanceiro, *tela.Q_Parametros,
                                      tela.V_ObservacaoBoleto, tela.V_PostoAgencia, tela.V_DadosAgenciaBoleto);
    // An empty key is not scrambled; it is passed on as an empty text.
    const std::string cifrada = chave.empty() ? std::string() : Cifra("E", chave);

    // While in homologation, each check overwrites the reference, so the one left at approval is
    // that of the last title checked. The warning follows the store, so it does not appear when
    // storing fails.
    if (EmHomologacao(HomologacaoAtual.Homologado)) {
        GravaChaveHomologacao(cifrada);
        ui::MessageDlgCaption(".:: Advertência ::.", "ATENÇÃO! Conta Corrente em Homologação!",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
    } else {
        // The comparison gets the plain key and unscrambles the reference itself, so both sides
        // are compared in clear.
        ComparaChaveHomologacao(chave);
    }
}

}  // namespace korva

// The observation templates of the slips: the account's or bank's slip
// observation with its placeholders replaced by the title's values, in a
// fixed order. A step that fails (a query, a date that does not convert)
// hands its input on unchanged.
#include <functional>

#include "banking/U_EdocImpressaoBoleto.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/format.h"

namespace korva {

namespace {

// Two decimals without thousands grouping, unlike the ",0.00" format used for the abatement.
std::string Valor2(double v) { return rtl::FormatFloat("####0.00", v); }

double NumeroCampo(db::Dataset& linha, const char* campo) { return Numero(linha.FindField(campo)); }

// The match is exact and case-sensitive, so "<Numero Nota>" does not count as "<numero nota>".
bool Contem(const std::string& texto, const std::string& marca) { return texto.find(marca) != std::string::npos; }

}  // namespace

// Reads the current row of linha without moving it. With gerarPadrao equal to 1 the abatement and
// protest placeholders become whole sentences, otherwise bare figures; bloqueio matters only to
// the abatement sentence. The call also overwrites the two Observacao members, so they describe
// the last text composed.
std::string TF_eDocImpressaoBoleto::ComporObservacao(const std::string& texto, db::Dataset& linha, int gerarPadrao,
                                                     int bloqueio) {
    // This read is outside the guarded steps, so an exception here leaves the method instead of
    // being swallowed.
    const rtl::Variant titulo = linha.FieldByName("SEQUENCIAL_TITULO_RECEBER").Value();
    std::string s = texto;
    // Each step either replaces its placeholders or, failing, leaves the text as it was.
    auto passo = [&s](const std::function<std::string(const std::string&)>& f) {
        try {
            // The assignment happens only after f has returned, so a step that throws halfway
            // leaves s whole and the next step starts from it.
            s = f(s);
        } catch (const std::exception&) {
        }
    };

    passo([&](const std::string& t) {
        // The test comes first so that a text without this placeholder costs no query.
        if (!Contem(t, "<numero nota>")) return t;
        const rtl::Variant n = ValorConsulta(
            "SELECT /*PRG# 9070*/ N.NOTA_SAIDA FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
            "  JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"
            " WHERE R.SEQUENCIAL_TITULO_RECEBER = :t",
            {{"t", titulo}});
        return SubstituiTexto(t, "<numero nota>", Texto(n));
    });
    passo([&](const std::string& t) {
        if (!Contem(t, "<numero pedido>")) return t;
        const rtl::Variant n = ValorConsulta(
            "SELECT /*PRG# 9070*/ P.NUMERO_PEDIDO FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
            "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO"
            " WHERE R.SEQUENCIAL_TITULO_RECEBER = :t",
            {{"t", titulo}});
        return SubstituiTexto(t, "<numero pedido>", Texto(n));
    });
    passo([&](const std::string& t) {
        // Either placeholder is enough to run both queries. If one of them throws, neither
        // placeholder is replaced.
        if (!Contem(t, "<codigo cliente>") && !Contem(t, "<codigo agente>")) return t;
        const rtl::Variant cliente = ValorConsulta(
            "SELECT /*PRG# 9070*/ codigo_cliente FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = :t",
            {{"t", titulo}});
        const rtl::Variant agente = ValorConsulta(
            "SELECT /*PRG# 9070*/ codigo_representante FROM korva_fin.titulo_receber WHERE sequencial_titulo_receber = :t",
            {{"t", titulo}});
        return SubstituiTexto(SubstituiTexto(t, "<codigo cliente>", Texto(cliente)), "<codigo agente>", Texto(agente));
    });
    // Recorded before the next step, which removes the placeholder. It tells that the template
    // asked for the abatement, even when the amount is zero.
    ObservacaoValorAbatimento = Contem(s, "<valor abatimento>") ? 1 : 0;
    passo([&](const std::string& t) {
        if (!Contem(t, "<valor abatimento>")) return t;
        const double abatimento = NumeroCampo(linha, "DESCONTO_ABATIMENTO");
        std::string valor;
        // For an abatement of 50, gerarPadrao 0 gives just the amount, while gerarPadrao 1 with
        // bloqueio 0 gives the full sentence. With gerarPadrao 1, a zero amount or any other
        // bloqueio makes the placeholder vanish.
        if (gerarPadrao != 1)
            valor = rtl::FormatFloat(",0.00", abatimento);
        else if (abatimento > 0 && bloqueio == 0)
            valor = " Conceder Abatimento de R$" + rtl::FormatFloat(",0.00", abatimento) + " sobre o Valor do Título";
        return SubstituiTexto(t, "<valor abatimento>", valor);
    });
    passo([&](const std::string& t) {
        // This spelling, with an underscore, is separate from "<valor multa>" handled below; both
        // take VALOR_MULTA.
        return SubstituiTexto(t, "<valor_multa>", Valor2(NumeroCampo(linha, "VALOR_MULTA")));
    });
    // Taken before the replacement for the same reason as the abatement flag.
    ObservacaoDiasProtesto = Contem(s, "<dias protesto>") ? 1 : 0;
    passo([&](const std::string& t) {
        if (!Contem(t, "<dias protesto>")) return t;
        const double dias = NumeroCampo(linha, "DIAS_PROTESTO");
        std::string valor;
        // With DIAS_PROTESTO 5 the result is "5", or for gerarPadrao 1 "Sujeito a Protesto após 5
        // dias do Vencimento". With 0 it is "0" or nothing.
        if (gerarPadrao != 1)
            valor = rtl::FloatToStr(dias);
        else if (dias > 0)
            valor = "Sujeito a Protesto após " + rtl::FloatToStr(dias) + " dias do Vencimento";
        return SubstituiTexto(t, "<dias protesto>", valor);
    });
    passo([&](const std::string& t) {
        // "<multa>" and "<percentual multa>" both show the MULTA column, while "<valor multa>"
        // shows VALOR_MULTA. All three share one step, so a failure keeps all of them.
        const std::string multa = Valor2(NumeroCampo(linha, "MULTA"));
        return SubstituiTexto(
            SubstituiTexto(SubstituiTexto(t, "<valor multa>", Valor2(NumeroCampo(linha, "VALOR_MULTA"))), "<multa>", multa),
            "<percentual multa>", multa);
    });
    passo([&](const std::string& t) {
        return SubstituiTexto(SubstituiTexto(t, "<valor mora diaria>", Valor2(NumeroCampo(linha, "MORA_DIARIA"))),
                              "<percentual mora diaria>", Valor2(NumeroCampo(linha, "PERCENTUAL_MORA_DIARIA")));
    });
    passo([&](const std::string& t) {
        return SubstituiTexto(SubstituiTexto(t, "<valor desconto>", Valor2(NumeroCampo(linha, "VALOR_DESCONTO"))),
                              "<percentual desconto>", Valor2(NumeroCampo(linha, "DESCONTO")));
    });
    passo([&](const std::string& t) {
        if (!Contem(t, "<data desconto>")) return t;
        db::Field* f = linha.FindField("DATA_DESCONTO");
        // A missing column or a null date removes the placeholder instead of failing the step.
        const std::string data = f && !f->IsNull() ? rtl::FormatDateTime("dd/mm/yyyy", f->AsDateTime()) : "";
        return SubstituiTexto(t, "<data desconto>", data);
    });
    passo([&](const std::string& t) {
        if (!Contem(t, "<data protesto>")) return t;
        // The query gives the protest date as "DD/MM/YYYY" text.
        const std::string texto = Texto(linha.FindField("DATA_PROTESTO"));
        // Empty text skips the conversion and just removes the placeholder. Text that StrToDate
        // rejects throws, and passo then leaves "<data protesto>" standing in the observation.
        const std::string data = texto.empty() ? "" : rtl::FormatDateTime("dd/mm/yyyy", rtl::StrToDate(texto));
        return SubstituiTexto(t, "<data protesto>", data);
    });
    return s;
}

}  // namespace korva

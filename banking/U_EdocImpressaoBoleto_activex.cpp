// The ActiveX print path of the bank-slip issuing screen: for an account
// whose UTILIZA_COBREBEMX is 1 the slip of the title is printed by the slip
// component "CobreBemX.ContaCorrente", driven late-bound by property writes
// and method calls in a fixed order. The component is not part of this
// library: whoever installs it registers the class (rtl/oleauto.h); without
// it the run ends with an error naming it. Its e-mail defaults (user,
// password, image addresses) are installation settings and are never logged.
#include "banking/U_EdocImpressaoBoleto.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

constexpr const char* kProgIdCobreBemX = "CobreBemX.ContaCorrente";

std::string Campo(db::Dataset& linha, const char* campo) { return Texto(linha.FindField(campo)); }

// Opens the company's parameter query unless the run already has it open.
void AbreParaEmpresa(db::Query* q, const char* parametro, const rtl::Variant& empresa) {
    if (q->Active()) return;
    q->ParamByName(parametro).SetValue(empresa);
    q->Open();
}

}  // namespace

rtl::Variant TF_eDocImpressaoBoleto::BuscaHtmlBoletoBanco(const rtl::Variant& codigoBanco) {
    return ValorConsulta("SELECT /*PRG# 9070*/ HTML_BOLETO_COBREBEMX FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = :b",
                         {{"b", codigoBanco}});
}

void TF_eDocImpressaoBoleto::ImprimeBoletoActiveX(db::Dataset& linha) {
    CobreBemX = rtl::CreateOleObject(kProgIdCobreBemX);
    ConfiguraContaActiveX(linha);
    PreencheDocumentoActiveX(linha);
    CobreBemX->Call("ImprimeBoletosSemPreview");
}

void TF_eDocImpressaoBoleto::ConfiguraContaActiveX(db::Dataset& linha) {
    AbreParaEmpresa(Q_ParametrosFinanceiro, "CODIGO_EMPRESA", linha.FieldByName("CODIGO_EMPRESA").Value());
    if (Q_ParametrosFinanceiro->IsEmpty() || Q_ParametrosFinanceiro->FieldByName("CAMINHO_IMAGENS_COBREBEMX").IsNull())
        Recusa("É necessário informar o caminho das imagens nos Parâmetros Financeiro! ", ui::MsgDlgType::mtError);

    Q_AgenciaBoleto->Close();
    Q_AgenciaBoleto->ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(linha.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").Value());
    Q_AgenciaBoleto->ParamByName("SEQ_CONTA_CORRESPONDENTE").SetValue(linha.FieldByName("SEQ_CONTA_CORRESPONDENTE").Value());
    Q_AgenciaBoleto->Open();

    std::string agencia = Texto(Q_AgenciaBoleto->FieldByName("CODIGO_AGENCIA_DEFAULT"));
    const std::string digitoAgencia = TextoAparado(Q_AgenciaBoleto->FieldByName("DIGITO_AGENCIA_DEFAULT"));
    if (!digitoAgencia.empty()) agencia += "-" + Texto(Q_AgenciaBoleto->FieldByName("DIGITO_AGENCIA_DEFAULT"));
    rtl::OleObject& o = *CobreBemX;
    o.Set("CodigoAgencia", agencia);
    o.Set("NumeroContaCorrente", Campo(linha, "CONTA_CORRENTE_DEFAULT") + "-" + Campo(linha, "DIGITO_CONTA_CORRENTE_DEFAULT"));
    o.Set("CodigoCedente", rtl::Trim(Campo(linha, "CODIGO_CEDENTE_FORMATADO")));
    o.Set("InicioNossoNumero", "1");
    o.Set("FimNossoNumero", "4");
    o.Set("ProximoNossoNumero", "2");

    // The document never sends e-mail; the component still wants its defaults.
    const PadroesEmailCobreBemX email = LePadroesEmailCobreBemX();
    o.Set("PadroesBoleto.PadroesBoletoEmail.SMTP.Servidor", "localhost");
    o.Set("PadroesBoleto.PadroesBoletoEmail.SMTP.Porta", 25);
    o.Set("PadroesBoleto.PadroesBoletoEmail.SMTP.Usuario", email.usuario);
    o.Set("PadroesBoleto.PadroesBoletoEmail.SMTP.Senha", email.senha);
    o.Set("PadroesBoleto.PadroesBoletoEmail.URLImagensCodigoBarras", email.urlImagensCodigoBarras);
    o.Set("PadroesBoleto.PadroesBoletoEmail.URLLogotipo", email.urlLogotipo);
    o.Set("PadroesBoleto.PadroesBoletoEmail.PadroesEmail.Assunto", "Boleto de Cobrança");
    o.Set("PadroesBoleto.PadroesBoletoEmail.PadroesEmail.EmailFrom.Endereco", Campo(linha, "EMAIL_FINANCEIRO"));
    o.Set("PadroesBoleto.PadroesBoletoEmail.PadroesEmail.EmailFrom.Nome", Campo(linha, "NOME_EMPRESA"));
    o.Set("PadroesBoleto.PadroesBoletoEmail.PadroesEmail.FormaEnvio", 0);

    // The folder keeps the separator it is written with.
    std::string pasta = Texto(Q_ParametrosFinanceiro->FieldByName("CAMINHO_IMAGENS_COBREBEMX"));
    if (!pasta.empty() && pasta.back() != '\\' && pasta.back() != '/')
        pasta += pasta.find('\\') != std::string::npos ? "\\" : "/";
    CaminhoExe = pasta;
    o.Set("PadroesBoleto.PadroesBoletoImpresso.CaminhoImagensCodigoBarras", pasta);
    o.Set("PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo", pasta + "BannerCBX.gif");
    o.Set("PadroesBoleto.PadroesBoletoImpresso.MargemSuperior", 3);
}

void TF_eDocImpressaoBoleto::PreencheDocumentoActiveX(db::Dataset& linha) {
    rtl::OleObject& o = *CobreBemX;
    o.Call("DocumentosCobranca.Clear");

    const rtl::Variant html = BuscaHtmlBoletoBanco(linha.FieldByName("CODIGO_BANCO").Value());
    if (!html.IsNullOrEmpty()) {
        o.Set("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto", "PadraoReciboPersonalizado");
        o.Set("PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado", html);
    } else {
        o.Set("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto", "CarnetReciboTopo");
    }

    std::shared_ptr<rtl::OleObject> documento = o.Call("DocumentosCobranca.Add");
    if (!documento) throw rtl::EOleError("O componente \"CobreBemX.ContaCorrente\" não criou o documento de cobrança.");
    rtl::OleObject& d = *documento;
    const std::string nomeSacado = Campo(linha, "NOME_CLIENTE");
    d.Set("NumeroDocumento", NomeArquivoValido(Campo(linha, "NUMERO_DOCUMENTO")));
    d.Set("NomeSacado", nomeSacado);
    d.Set(Campo(linha, "TIPO_INSCRICAO") != "F" ? "CNPJSacado" : "CPFSacado", Campo(linha, "CNPJ_CLIENTE"));
    d.Set("EnderecoSacado", Campo(linha, "ENDERECO"));
    d.Set("BairroSacado", Campo(linha, "BAIRRO"));
    d.Set("CidadeSacado", Campo(linha, "CIDADE"));
    d.Set("EstadoSacado", Campo(linha, "UF"));
    d.Set("CepSacado", Campo(linha, "CEP"));
    const std::string hoje = rtl::FormatDateTime("dd/mm/yyyy", rtl::Date());
    d.Set("DataDocumento", hoje);
    d.Set("DataProcessamento", hoje);
    if (!linha.FieldByName("DATA_VENCIMENTO").IsNull())
        d.Set("DataVencimento", rtl::FormatDateTime("dd/mm/yyyy", linha.FieldByName("DATA_VENCIMENTO").AsDateTime()));
    d.Set("ValorDocumento", Numero(linha.FieldByName("VALOR")));

    const double mora = Numero(linha.FieldByName("MORA_DIARIA"));
    d.Set(Calculo_Mora != "METODO_C" ? "ValorJurosDiaAtraso" : "PercentualJurosDiaAtraso", mora);
    const double multa = Numero(linha.FieldByName("MULTA"));
    d.Set(Calculo_Multa != "METODO_A" ? "valorMultaAtraso" : "PercentualMultaAtraso", multa);

    AbreParaEmpresa(Q_Parametros, "codigo_empresa", linha.FieldByName("CODIGO_EMPRESA").Value());
    const bool abatimentoNoBoleto =
        !Q_Parametros->IsEmpty() && Numero(Q_Parametros->FieldByName("DESCONTO_ABATIMENTO_BOLETO")) == 1;
    d.Set("ValorDesconto",
          !abatimentoNoBoleto || ObservacaoValorAbatimento != 0 ? 0.0 : Numero(linha.FieldByName("DESCONTO_ABATIMENTO")));
    d.Set("PercentualJurosDiaAtraso", 0);
    d.Set("ValorOutrosAcrescimos", 0);
    d.Set("PadroesBoleto.Demonstrativo", 0);

    Q_Observacao_Banco->Close();
    Q_Observacao_Banco->ParamByName("BANCO").SetValue(
        Banco_Correspondente.IsNullOrEmpty() ? linha.FieldByName("CODIGO_BANCO").Value() : Banco_Correspondente);
    Q_Observacao_Banco->ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(linha.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").Value());
    Q_Observacao_Banco->Open();
    std::string instrucoes;
    if (!Q_Observacao_Banco->IsEmpty() && !Q_Observacao_Banco->FieldByName("OBSERVACAO_BOLETO").IsNull())
        instrucoes = ComporObservacao(Texto(Q_Observacao_Banco->FieldByName("OBSERVACAO_BOLETO")), linha,
                                      static_cast<int>(Numero(Q_Observacao_Banco->FieldByName("GERAR_OBS_PADRAO_VARIAVEIS"))), 0);
    d.Set("PadroesBoleto.InstrucoesCaixa", instrucoes);

    if (std::shared_ptr<rtl::OleObject> email = d.Call("EnderecosEmailSacado.Add")) email->Set("Nome", nomeSacado);
    d.Set("ControleProcessamentoDocumento.Imprime", 0);
    d.Set("ControleProcessamentoDocumento.EnviaEmail", 0);
    d.Set("ControleProcessamentoDocumento.GravaRemessa", 0);

    // The title's nosso-número as the run read it back, else as the title row holds it.
    const std::string nossoNumero =
        !NumeroBoletoTitulo.empty() ? NumeroBoletoTitulo : Campo(linha, "NUMERO_TITULO_BANCO");
    d.Set("NossoNumero", nossoNumero);
    if (!nossoNumero.empty() &&
        rtl::Length(nossoNumero) < rtl::Length(Texto(o.Get("MascaraNossoNumero"))) + 1)
        d.Set("CalculaDacNossoNumero", true);
    if (nossoNumero.empty() || rtl::StrToFloatDef(nossoNumero, -1) == 0)
        Recusa("Nosso Número em branco ou Inválido (" + nossoNumero + ")", ui::MsgDlgType::mtError);
}

}  // namespace korva

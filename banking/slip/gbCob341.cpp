// Slip rules of bank 341 (Banco Itaú S.A.) and the CNAB 400 remittance and
// return files it shares with bank 653.
#include "banking/slip/gbRegras.h"
#include "platform/rtl/format.h"

namespace gbCobranca {
using namespace regras;

namespace {

std::string Inscricao(TTipoInscricao i) { return i == tiPessoaFisica ? "01" : i == tiPessoaJuridica ? "02" : "03"; }

std::string Comando(const TgbTitulo& t) {
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaAlterarNumeroControle: return "08";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "18";
        case toRemessaDispensarJuros: return "47";
        default:
            throw rtl::Exception(Formatar("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s",
                                          {t.NossoNumero, t.SeuNumero}));
    }
}

std::string Especie(TEspecieDocumento e) {
    switch (e) {
        case edDuplicataMercantil:
        case edDuplicataMercantialIndicacao: return "01";
        case edNotaPromissoria:
        case edNotaPromissoriaRural: return "02";
        case edNotaSeguro: return "03";
        case edMensalidadeEscolar: return "04";
        case edRecibo: return "05";
        case edContrato: return "06";
        case edCosseguros: return "07";
        case edDuplicataServico:
        case edDuplicataServicoIndicacao: return "08";
        case edLetraCambio: return "09";
        case edNotaDebito: return "13";
        default: return "99";
    }
}

TTipoOcorrencia OcorrenciaRetorno(int codigo) {
    if ((codigo >= 26 && codigo <= 30) || codigo == 33 || (codigo >= 36 && codigo <= 44) || codigo == 48 ||
        (codigo >= 51 && codigo <= 56))
        return toRetornoDebitoTarifas;
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3: return toRetornoRegistroRecusado;
        case 6:
        case 8: return toRetornoLiquidado;
        case 9: return toRetornoBaixado;
        case 11: return toRetornoTituloEmSer;
        case 12: return toRetornoAbatimentoConcedido;
        case 13: return toRetornoAbatimentoCancelado;
        case 14: return toRetornoVencimentoAlterado;
        case 16:
        case 17: return toRetornoComandoRecusado;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 23: return toRetornoEncaminhadoACartorio;
        case 32: return toRetornoProtestado;
        case 34:
        case 45: return toRetornoDespesasProtesto;
        case 35:
        case 46: return toRetornoDespesasSustacaoProtesto;
        default: return toRetornoOutrasOcorrencias;
    }
}

TEspecieDocumento EspecieRetorno(const std::string& campo) {
    if (rtl::Trim(campo).empty()) return edOutros;
    switch (rtl::StrToInt(rtl::Trim(campo))) {
        case 1: return edDuplicataMercantil;
        case 2: return edNotaPromissoria;
        case 3: return edNotaSeguro;
        case 4: return edMensalidadeEscolar;
        case 5: return edRecibo;
        case 6: return edContrato;
        case 7: return edCosseguros;
        case 8: return edDuplicataServico;
        case 9: return edLetraCambio;
        case 13: return edNotaDebito;
        default: return edOutros;
    }
}

}  // namespace

namespace regras {

bool TgbRegraCnab400Itau::GerarRemessa(TgbCobranca& ACobranca, TLinhas& Remessa) {
    Remessa.clear();
    const TgbTituloList& titulos = ACobranca.Titulos();
    const TgbTitulo& primeiro = titulos[0];
    const TgbContaBancaria& c0 = Conta(primeiro);
    Remessa.push_back(TRegistro(400)
                          .Campo(1, "01REMESSA01")
                          .Campo(12, Alfa("COBRANCA", 15))
                          .Campo(27, Num(c0.CodigoAgencia, 4))
                          .Campo(31, "00")
                          .Campo(33, Num(c0.NumeroConta, 5))
                          .Campo(38, Alfa(c0.DigitoConta, 1))
                          .Brancos(39, 8)
                          .Campo(47, Alfa(primeiro.Cedente.Nome, 30))
                          .Campo(77, Num(c0.Banco.Codigo(), 3))
                          .Campo(80, Alfa(c0.Banco.Nome(), 15))
                          .Campo(95, DDMMAA(ACobranca.DataArquivo))
                          .Brancos(101, 294)
                          .Campo(395, "000001")
                          .Texto());
    for (int n = 0; n < titulos.Count(); ++n) {
        const TgbTitulo& t = titulos[n];
        if (CodigoBancoTitulo(t) != NumeroBanco())
            throw rtl::Exception(Formatar("Titulo não pertence ao banco %s - %s", {NumeroBanco(), GetNomeBanco()}));
        std::string comando = Comando(t);
        const TgbCedente& ced = t.Cedente;
        const TgbContaBancaria& c = ced.ContaBancaria;
        const TgbPessoa& s = t.Sacado;
        Remessa.push_back(TRegistro(400)
                              .Campo(1, "1")
                              .Campo(2, Inscricao(ced.TipoInscricao))
                              .Campo(4, Num(ced.NumeroCPFCGC, 14))
                              .Campo(18, Num(c.CodigoAgencia, 4))
                              .Campo(22, "00")
                              .Campo(24, Num(c.NumeroConta, 5))
                              .Campo(29, Alfa(c.DigitoConta, 1))
                              .Brancos(30, 8)
                              .Campo(38, Alfa(t.SeuNumero, 25))
                              .Campo(63, Num(t.NossoNumero, 8))
                              .Zeros(71, 13)
                              .Campo(84, Num(t.Carteira, 3))
                              .Brancos(87, 21)
                              .Campo(108, "I")
                              .Campo(109, comando)
                              .Campo(111, Alfa(t.NumeroDocumento, 10))
                              .Campo(121, DDMMAA(t.DataVencimento))
                              .Campo(127, Valor(t.ValorDocumento, 13))
                              .Campo(140, Num(c.Banco.Codigo(), 3))
                              .Zeros(143, 5)
                              .Campo(148, Especie(t.EspecieDocumento))
                              .Campo(150, t.AceiteDocumento == adSim ? "A" : "N")
                              .Campo(151, DDMMAA(t.DataDocumento))
                              .Brancos(157, 4)
                              .Campo(161, Valor(t.ValorMoraJuros, 13))
                              .Campo(174, t.DataDesconto != 0 ? DDMMAA(t.DataDesconto) : "000000")
                              .Campo(180, Valor(t.ValorDesconto, 13))
                              .Campo(193, Valor(t.ValorIOF, 13))
                              .Campo(206, Valor(t.ValorAbatimento, 13))
                              .Campo(219, Inscricao(s.TipoInscricao))
                              .Campo(221, Num(s.NumeroCPFCGC, 14))
                              .Campo(235, Alfa(s.Nome, 30))
                              .Brancos(265, 10)
                              .Campo(275, Alfa(EnderecoSacado(t), 40))
                              .Campo(315, Alfa(s.Endereco.Bairro, 12))
                              .Campo(327, L(s.Endereco.CEP, 8))
                              .Campo(335, Alfa(s.Endereco.Cidade, 15))
                              .Campo(350, NB(s.Endereco.Estado, 2))
                              .Brancos(352, 43)
                              .Campo(395, Inteiro(n + 2, 6))
                              .Texto());
    }
    Remessa.push_back(TRegistro(400).Campo(1, "9").Brancos(2, 393).Campo(395, Inteiro(titulos.Count() + 2, 6)).Texto());
    return true;
}

bool TgbRegraCnab400Itau::LerRetorno(TgbCobranca& ACobranca, const TLinhas& Retorno) {
    ACobranca.Titulos().Clear();
    if (Retorno.empty()) RetornoVazio();
    const std::string& h = Retorno[0];
    if (Trecho(h, 1, 19) != "02RETORNO01COBRANCA")
        throw rtl::Exception(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança");
    if (Trecho(h, 77, 3) != NumeroBanco())
        throw rtl::Exception(
            Formatar("Este não é um retorno de cobrança do banco %s - %s", {NumeroBanco(), GetNomeBanco()}));
    LerDetalhesRetorno400(ACobranca, Retorno, 109, [](const TRegistroRetorno& d, TgbTitulo& titulo) {
        TgbCedente& ced = titulo.Cedente;
        TgbContaBancaria& c = ced.ContaBancaria;
        c.NumeroConta = d.Texto(24, 5);
        ced.CodigoCedente = c.NumeroConta;
        c.DigitoConta = d.Texto(29, 1);
        ced.DigitoCodigoCedente = c.DigitoConta;
        titulo.SeuNumero = d.Texto(38, 25);
        titulo.NossoNumero = d.Texto(63, 8);
        titulo.Carteira = d.Texto(83, 3);
        titulo.TipoOcorrencia = OcorrenciaRetorno(d.Inteiro(109, 2));
        titulo.ValorDocumento = d.Valor(153, 13);
        titulo.EspecieDocumento = EspecieRetorno(d.Trecho(174, 2));
        d.Valores400(titulo);
        titulo.DataCredito = d.Data(296, false);
        titulo.Sacado.Nome = d.Texto(325, 30);
        titulo.Sacado.TipoInscricao = tiOutro;
    });
    return true;
}

}  // namespace regras

class TgbBanco341 : public TgbRegraCnab400Itau {
public:
    std::string GetNomeBanco() override { return "Banco Itaú S.A."; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return M10(N(c.CodigoAgencia, 4) + N(c.NumeroConta, 5) + N(t.Carteira, 3) + N(t.NossoNumero, 8));
    }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbContaBancaria& c = Conta(t);
        return N(t.Carteira, 3) + N(t.NossoNumero, 8) + CalcularDigitoNossoNumero(t) + N(c.CodigoAgencia, 4) +
               N(c.NumeroConta, 5) + M10(N(c.CodigoAgencia, 4) + N(c.NumeroConta, 5)) + "000";
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        ag = N(c.CodigoAgencia, 4) + "/" + N(t.Cedente.CodigoCedente, 5) + "-" + t.Cedente.DigitoCodigoCedente;
        nn = N(t.Carteira, 3) + "/" + N(t.NossoNumero, 8) + "-" + CalcularDigitoNossoNumero(t);
        cart = N(t.Carteira, 3);
        esp = "DM";
        uso = rtl::Trim(c.UsoBanco);
    }

protected:
    std::string NumeroBanco() const override { return "341"; }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(341)

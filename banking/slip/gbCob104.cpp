// Slip rules of bank 104 (Caixa Econ. Federal) and its collection files: the
// remittance in CNAB 240 (file version "030", batch "020") or CNAB 400, as
// the collection's LayoutArquivo says, and the return in either layout,
// known by the length of its first line. A CNAB 240 remittance larger than
// one lot's numbering holds is split into lots (LotesCnab240).
#include "banking/slip/gbRegras.h"
#include "platform/rtl/format.h"

namespace gbCobranca {
using namespace regras;

namespace {

const char* const kNome104 = "Caixa Econ. Federal";

std::string Especie104(TEspecieDocumento e) {
    switch (e) {
        case edApoliceSeguro: return "AP";
        case edCheque: return "CH";
        case edDuplicataMercantil: return "DM";
        case edDuplicataMercantialIndicacao: return "DMI";
        case edDuplicataRural: return "DR";
        case edDuplicataServico: return "DS";
        case edDuplicataServicoIndicacao: return "DSI";
        case edFatura: return "FAT";
        case edLetraCambio: return "LC";
        case edMensalidadeEscolar: return "ME";
        case edNotaCreditoComercial: return "NCC";
        case edNotaCreditoExportacao: return "NCE";
        case edNotaCreditoIndustrial: return "NCI";
        case edNotaCreditoRural: return "NCR";
        case edNotaDebito: return "ND";
        case edNotaPromissoria: return "NP";
        case edNotaPromissoriaRural: return "NPR";
        case edNotaSeguro: return "NS";
        case edParcelaConsorcio: return "PC";
        case edRecibo: return "RC";
        case edTriplicataMercantil: return "TM";
        case edTriplicataServico: return "TS";
        default: return "";
    }
}

std::string CodigoEspecie240(TEspecieDocumento e) {
    switch (e) {
        case edApoliceSeguro: return "20";
        case edCheque: return "01";
        case edDuplicataMercantil: return "02";
        case edDuplicataMercantialIndicacao: return "03";
        case edDuplicataRural: return "06";
        case edDuplicataServico: return "04";
        case edDuplicataServicoIndicacao: return "05";
        case edFatura: return "18";
        case edLetraCambio: return "07";
        case edMensalidadeEscolar: return "21";
        case edNotaCreditoComercial: return "08";
        case edNotaCreditoExportacao: return "09";
        case edNotaCreditoIndustrial: return "10";
        case edNotaCreditoRural: return "11";
        case edNotaDebito: return "19";
        case edNotaPromissoria: return "12";
        case edNotaPromissoriaRural: return "13";
        case edNotaSeguro: return "16";
        case edParcelaConsorcio: return "22";
        case edRecibo: return "17";
        case edTriplicataMercantil: return "14";
        case edTriplicataServico: return "15";
        default: return "99";
    }
}

[[noreturn]] void OcorrenciaInvalida(const TgbTitulo& t) {
    throw rtl::Exception(Formatar("Ocorrência inválida em remessa - Nosso número: %s / Seu número: %s",
                                  {t.NossoNumero, t.SeuNumero}));
}

std::string Movimento240(const TgbTitulo& t) {
    switch (t.TipoOcorrencia) {
        case toRemessaRegistrar: return "01";
        case toRemessaBaixar: return "02";
        case toRemessaConcederAbatimento: return "04";
        case toRemessaCancelarAbatimento: return "05";
        case toRemessaAlterarVencimento: return "06";
        case toRemessaConcederDesconto: return "07";
        case toRemessaCancelarDesconto: return "08";
        case toRemessaProtestar: return "09";
        case toRemessaCancelarInstrucaoProtesto: return "10";
        case toRemessaDispensarJuros:
        case toRemessaAlterarNomeEnderecoSacado: return "31";
        default: OcorrenciaInvalida(t);
    }
}

// Command of a CNAB 400 detail. The layout carries only the registration
// code; sending any other command as "01" would register the title again at
// the bank, so those are refused rather than sent under a wrong code.
std::string Comando400(const TgbTitulo& t) {
    if (t.TipoOcorrencia == toRemessaRegistrar) return "01";
    OcorrenciaInvalida(t);
}

std::string Emissao240(const TgbTitulo& t) {
    switch (t.EmissaoBoleto) {
        case ebBancoEmite: return "11";
        case ebClienteEmite: return "22";
        case ebBancoReemite: return "41";
        case ebBancoNaoReemite: return "52";
    }
    throw rtl::Exception(
        Formatar("Identificação inválida de emissão de boleto em remessa - Nosso número: %s / Seu número: %s",
                 {t.NossoNumero, t.SeuNumero}));
}

std::string InscricaoCedente240(TTipoInscricao i) {
    return i == tiPessoaFisica ? "1" : i == tiPessoaJuridica ? "2" : "3";
}
std::string InscricaoSacado240(TTipoInscricao i) {
    return i == tiPessoaFisica ? "1" : i == tiPessoaJuridica ? "2" : "9";
}
std::string Inscricao400(TTipoInscricao i) {
    return i == tiPessoaFisica ? "01" : i == tiPessoaJuridica ? "02" : "03";
}

// Check digit of the branch and account (modulo 11, weights 2 to 9).
std::string DigitoAgenciaConta(const TgbContaBancaria& c) {
    return CalcularModulo11(N(c.CodigoAgencia, 5) + N(c.NumeroConta, 12), 9, false);
}

// Whole days from the due date to a later instruction date; 0 when the date
// is not later.
long long DiasAposVencimento(const TgbTitulo& t, TDateTime data) {
    if (data <= t.DataVencimento) return 0;
    return static_cast<long long>(data - t.DataVencimento);
}

void ConferirBanco240(const TgbTitulo& t) {
    if (CodigoBancoTitulo(t) != "104")
        throw rtl::Exception(Formatar("O título (Nosso Número: %s) não pertence ao banco %s (%s)",
                                      {t.NossoNumero, "104", kNome104}));
}

TTipoOcorrencia OcorrenciaRetorno240(int codigo) {
    switch (codigo) {
        case 2: return toRetornoRegistroConfirmado;
        case 3: return toRetornoRegistroRecusado;
        case 6: return toRetornoLiquidado;
        case 9: return toRetornoBaixado;
        case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
        case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
        case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
        case 17: return toRetornoLiquidado;
        case 19: return toRetornoRecebimentoInstrucaoProtestar;
        case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
        case 23: return toRetornoEncaminhadoACartorio;
        case 24: return toRetornoRetiradoDeCartorio;
        case 25: return toRetornoProtestado;
        case 26: return toRetornoComandoRecusado;
        case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
        case 28: return toRetornoDebitoTarifas;
        case 30: return toRetornoRegistroRecusado;
        case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
        case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
        case 43: return toRetornoProtestoOuSustacaoEstornado;
        case 44: return toRetornoBaixaOuLiquidacaoEstornada;
        case 45: return toRetornoDadosAlterados;
        default: return toRetornoOutrasOcorrencias;
    }
}

TTipoOcorrencia OcorrenciaRetorno400(int codigo) {
    if (codigo >= 6 && codigo <= 12) return toRetornoDadosAlterados;
    switch (codigo) {
        case 1: return toRetornoRegistroConfirmado;
        case 2: return toRetornoBaixado;
        case 3: return toRetornoAbatimentoConcedido;
        case 4: return toRetornoAbatimentoCancelado;
        case 5: return toRetornoVencimentoAlterado;
        case 20: return toRetornoTituloEmSer;
        case 21:
        case 22: return toRetornoLiquidado;
        case 23:
        case 24: return toRetornoBaixado;
        case 25: return toRetornoProtestado;
        case 26: return toRetornoEncaminhadoACartorio;
        case 27: return toRetornoProtestoSustado;
        case 28:
        case 29: return toRetornoProtestoOuSustacaoEstornado;
        case 30: return toRetornoDadosAlterados;
        case 31:
        case 32: return toRetornoDebitoTarifas;
        case 33: return toRetornoBaixaOuLiquidacaoEstornada;
        case 99: return toRetornoRegistroRecusado;
        default: return toRetornoOutrasOcorrencias;
    }
}

}  // namespace

class TgbBanco104 : public TgbRegraBanco {
public:
    std::string GetNomeBanco() override { return kNome104; }

    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override { return M11(N(t.NossoNumero, 17)); }

    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override {
        const TgbCedente& ced = t.Cedente;
        std::string s = ced.Cedente7posicoes ? N(ced.CodigoCedente, 7)
                                             : N(ced.CodigoCedente, 6) + N(ced.DigitoCodigoCedente, 1);
        std::string n = N(t.NossoNumero, 17);
        s += n.substr(2, 3) + n.substr(0, 1) + n.substr(5, 3) + n.substr(1, 1) + n.substr(8, 9);
        return s + M11(s);
    }

    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override {
        const TgbContaBancaria& c = Conta(t);
        const TgbCedente& ced = t.Cedente;
        ag = N(c.CodigoAgencia, 4) + "/" +
             (ced.Cedente7posicoes ? N(ced.CodigoCedente, 7) : N(ced.CodigoCedente, 6)) + "-" +
             ced.DigitoCodigoCedente;
        nn = N(t.NossoNumero, 17) + "-" + CalcularDigitoNossoNumero(t);
        cart = LB(t.Carteira, 2);
        esp = Especie104(t.EspecieDocumento);
        uso = rtl::Trim(c.UsoBanco);
    }

    bool GerarRemessa(TgbCobranca& ACobranca, TLinhas& Remessa) override {
        switch (ACobranca.LayoutArquivo) {
            case laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
            case laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
            default: return false;
        }
    }

    bool LerRetorno(TgbCobranca& ACobranca, const TLinhas& Retorno) override {
        ACobranca.Titulos().Clear();
        if (Retorno.empty()) RetornoVazio();
        std::size_t tamanho = Retorno[0].size();
        if (tamanho == 240) {
            ACobranca.LayoutArquivo = laCNAB240;
            return LerRetornoCNAB240(ACobranca, Retorno);
        }
        if (tamanho == 400) {
            ACobranca.LayoutArquivo = laCNAB400;
            return LerRetornoCNAB400(ACobranca, Retorno);
        }
        ACobranca.LayoutArquivo = laOutro;
        throw rtl::Exception(Formatar("Tamanho de registro inválido: %d", {std::to_string(tamanho)}));
    }

    bool GerarRemessaCNAB240(TgbCobranca& ACobranca, TLinhas& Remessa) {
        Remessa.clear();
        const TgbTituloList& titulos = ACobranca.Titulos();
        if (titulos.Count() == 0) throw rtl::Exception("Não há títulos para gerar remessa");
        const TgbTitulo& primeiro = titulos[0];
        ConferirBanco240(primeiro);
        const std::vector<TLoteCnab240> lotes = LotesCnab240(titulos.Count(), 2);
        Remessa.reserve(static_cast<std::size_t>(RegistrosCnab240(titulos.Count(), 2)));
        const TgbCedente& ced = primeiro.Cedente;
        const TgbContaBancaria& c = ced.ContaBancaria;

        Remessa.push_back(TRegistro(240)
                              .Campo(1, "104")
                              .Campo(4, "0000")
                              .Campo(8, "0")
                              .Brancos(9, 9)
                              .Campo(18, InscricaoCedente240(ced.TipoInscricao))
                              .Campo(19, Num(ced.NumeroCPFCGC, 14))
                              .Campo(33, Num(ced.CodigoCedente, 16))
                              .Brancos(49, 4)
                              .Campo(53, Num(c.CodigoAgencia, 5))
                              .Campo(58, Num(c.DigitoAgencia, 1))
                              .Campo(59, Num(c.NumeroConta, 12))
                              .Campo(71, Num(c.DigitoConta, 1))
                              .Campo(72, DigitoAgenciaConta(c))
                              .Campo(73, Alfa(ced.Nome, 30))
                              .Campo(103, Alfa("CAIXA ECONOMICA FEDERAL", 30))
                              .Brancos(133, 10)
                              .Campo(143, "1")
                              .Campo(144, DDMMAAAA(ACobranca.DataArquivo))
                              .Campo(152, HHMMSS(ACobranca.DataArquivo))
                              .Campo(158, Num(std::to_string(ACobranca.NumeroArquivo), 6))
                              .Campo(164, "030")
                              .Zeros(167, 5)
                              .Brancos(172, 20)
                              .Campo(192, Alfa(ACobranca.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : "", 20))
                              .Brancos(212, 29)
                              .Texto());

        for (const TLoteCnab240& lote : lotes) {
            const std::string numero = Inteiro(lote.Numero, 4);
            Remessa.push_back(TRegistro(240)
                                  .Campo(1, "104")
                                  .Campo(4, numero)
                                  .Campo(8, "1")
                                  .Campo(9, "R")
                                  .Campo(10, "01")
                                  .Campo(12, "00")
                                  .Campo(14, "020")
                                  .Brancos(17, 1)
                                  .Campo(18, InscricaoCedente240(ced.TipoInscricao))
                                  .Campo(19, Num(ced.NumeroCPFCGC, 15))
                                  .Campo(34, Num(ced.CodigoCedente, 16))
                                  .Brancos(50, 4)
                                  .Campo(54, Num(c.CodigoAgencia, 5))
                                  .Campo(59, Num(c.DigitoAgencia, 1))
                                  .Campo(60, Num(c.NumeroConta, 12))
                                  .Campo(72, Num(c.DigitoConta, 1))
                                  .Campo(73, DigitoAgenciaConta(c))
                                  .Campo(74, Alfa(ced.Nome, 30))
                                  .Brancos(104, 40)
                                  .Brancos(144, 40)
                                  .Campo(184, Num(std::to_string(ACobranca.NumeroArquivo), 8))
                                  .Campo(192, DDMMAAAA(ACobranca.DataArquivo))
                                  .Brancos(200, 8)
                                  .Brancos(208, 33)
                                  .Texto());

            // Each lot numbers its detail records from 1.
            for (int k = 0; k < lote.Titulos; ++k) {
                const TgbTitulo& t = titulos[lote.Primeiro + k];
                ConferirBanco240(t);
                std::string movimento = Movimento240(t);
                Remessa.push_back(SegmentoP(t, numero, 2 * k + 1, movimento));
                Remessa.push_back(SegmentoQ(t, numero, 2 * k + 2, movimento));
            }

            // The lot's records: its header, its P and Q records and this trailer.
            Remessa.push_back(TRegistro(240)
                                  .Campo(1, "104")
                                  .Campo(4, numero)
                                  .Campo(8, "5")
                                  .Brancos(9, 9)
                                  .Campo(18, Inteiro(2LL * lote.Titulos + 2, 6))
                                  .Zeros(24, 6)
                                  .Zeros(30, 17)
                                  .Brancos(47, 23)
                                  .Zeros(70, 6)
                                  .Zeros(76, 17)
                                  .Brancos(93, 31)
                                  .Brancos(124, 117)
                                  .Texto());
        }
        Remessa.push_back(TRegistro(240)
                              .Campo(1, "104")
                              .Campo(4, "9999")
                              .Campo(8, "9")
                              .Brancos(9, 9)
                              .Campo(18, Inteiro(static_cast<long long>(lotes.size()), 6))
                              .Campo(24, Inteiro(static_cast<long long>(Remessa.size()) + 1, 6))
                              .Brancos(30, 6)
                              .Brancos(36, 205)
                              .Texto());
        return true;
    }

    bool GerarRemessaCNAB400(TgbCobranca& ACobranca, TLinhas& Remessa) {
        Remessa.clear();
        const TgbTituloList& titulos = ACobranca.Titulos();
        const TgbTitulo& primeiro = titulos[0];
        const TgbContaBancaria& c0 = Conta(primeiro);
        Remessa.push_back(TRegistro(400)
                              .Campo(1, "01REMESSA01")
                              .Campo(12, Alfa("COBRANCA", 15))
                              .Campo(27, Num(c0.CodigoAgencia, 4))
                              .Campo(31, Num(c0.NumeroConta, 11))
                              .Campo(42, Alfa(c0.DigitoConta, 1))
                              .Brancos(43, 4)
                              .Campo(47, Alfa(primeiro.Cedente.Nome, 30))
                              .Campo(77, Num(c0.Banco.Codigo(), 3))
                              .Campo(80, Alfa("C ECON FEDERAL", 15))
                              .Campo(95, DDMMAA(ACobranca.DataArquivo))
                              .Brancos(101, 289)
                              .Campo(390, Num(std::to_string(ACobranca.NumeroArquivo), 5))
                              .Campo(395, "000001")
                              .Texto());
        for (int n = 0; n < titulos.Count(); ++n) {
            const TgbTitulo& t = titulos[n];
            if (CodigoBancoTitulo(t) != "104")
                throw rtl::Exception(Formatar("Titulo não pertence ao banco %s - %s", {"104", kNome104}));
            const TgbCedente& ced = t.Cedente;
            const TgbContaBancaria& c = ced.ContaBancaria;
            const TgbPessoa& s = t.Sacado;
            Remessa.push_back(TRegistro(400)
                                  .Campo(1, "1")
                                  .Campo(2, Inscricao400(ced.TipoInscricao))
                                  .Campo(4, Num(ced.NumeroCPFCGC, 14))
                                  .Campo(18, Num(c.CodigoAgencia, 4))
                                  .Campo(22, Num(c.NumeroConta, 11))
                                  .Campo(33, Alfa(c.DigitoConta, 1))
                                  .Brancos(34, 2)
                                  .Campo(36, "00")
                                  .Campo(38, Alfa(t.SeuNumero, 25))
                                  .Campo(63, Num(t.NossoNumero, 10))
                                  .Campo(73, Num(CalcularDigitoNossoNumero(t), 1))
                                  .Brancos(74, 3)
                                  .Campo(77, Alfa(TextoInstrucoes(t), 30))
                                  .Campo(107, Num(t.Carteira, 2))
                                  .Campo(109, Comando400(t))
                                  .Campo(111, Alfa(t.SeuNumero, 10))
                                  .Campo(121, DDMMAA(t.DataVencimento))
                                  .Campo(127, Valor(t.ValorDocumento, 13))
                                  .Campo(140, Num(c.Banco.Codigo(), 3))
                                  .Zeros(143, 5)
                                  .Campo(148, "09")
                                  .Campo(150, "N")
                                  .Campo(151, DDMMAA(t.DataDocumento))
                                  .Brancos(157, 4)
                                  .Zeros(161, 13)
                                  .Zeros(174, 6)
                                  .Zeros(180, 13)
                                  .Zeros(193, 13)
                                  .Zeros(206, 13)
                                  .Campo(219, Inscricao400(s.TipoInscricao))
                                  .Campo(221, Num(s.NumeroCPFCGC, 14))
                                  .Campo(235, Alfa(s.Nome, 40))
                                  .Campo(275, Alfa(EnderecoSacado(t), 40))
                                  .Campo(315, Alfa(s.Endereco.Bairro, 12))
                                  .Campo(327, L(s.Endereco.CEP, 8))
                                  .Campo(335, Alfa(s.Endereco.Cidade, 15))
                                  .Campo(350, NB(s.Endereco.Estado, 2))
                                  .Zeros(352, 6)
                                  .Zeros(358, 10)
                                  .Brancos(368, 22)
                                  .Campo(390, "00")
                                  .Campo(392, "00")
                                  .Campo(394, "1")
                                  .Campo(395, Inteiro(n + 2, 6))
                                  .Texto());
        }
        Remessa.push_back(TRegistro(400)
                              .Campo(1, "9")
                              .Brancos(2, 393)
                              .Campo(395, Inteiro(titulos.Count() + 2, 6))
                              .Texto());
        return true;
    }

    bool LerRetornoCNAB240(TgbCobranca& ACobranca, const TLinhas& Retorno) {
        ACobranca.Titulos().Clear();
        if (Retorno.empty()) RetornoVazio();
        const std::string& h = Retorno[0];
        if (h.size() != 240) {
            ACobranca.LayoutArquivo = laOutro;
            throw rtl::Exception(Formatar("Tamanho de registro diferente de 240 bytes. Tamanho = %d bytes",
                                          {std::to_string(h.size())}));
        }
        ACobranca.LayoutArquivo = laCNAB240;
        if (h[142] != '2')
            throw rtl::Exception(ACobranca.NomeArquivo +
                                 " não é um arquivo de retorno de cobrança com layout CNAB240");
        if (h.compare(0, 3, "104") != 0)
            throw rtl::Exception(Formatar("Este não é um retorno de cobrança do banco %s - %s", {"104", kNome104}));
        if (h[7] != '0')
            throw rtl::Exception(
                "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");

        const TRegistroRetorno cab(h, 240);
        TgbTitulo titulo;
        TgbCedente& ced = titulo.Cedente;
        ced.TipoInscricao = InscricaoLida(cab.Trecho(18, 1), "1", "2");
        ced.NumeroCPFCGC = cab.Texto(19, 14);
        ced.CodigoCedente = cab.Texto(33, 16);
        ced.Nome = rtl::Trim(cab.Texto(73, 30));
        ced.ContaBancaria.Banco.SetCodigo(cab.Trecho(1, 3));
        ced.ContaBancaria.CodigoAgencia = cab.Texto(53, 5);
        ced.ContaBancaria.DigitoAgencia = cab.Texto(58, 1);
        ced.ContaBancaria.NumeroConta = cab.Texto(59, 12);
        ced.ContaBancaria.DigitoConta = cab.Texto(71, 1);

        if (Retorno.size() < 2 || Trecho(Retorno[1], 9, 3) != "T01")
            throw rtl::Exception("Este não é um lote de retorno de cobrança");
        const TRegistroRetorno lote(Retorno[1], 240);
        ACobranca.DataArquivo = lote.Data(192, true);
        ACobranca.NumeroArquivo = lote.Inteiro(184, 8);

        auto segmento = [&Retorno](std::size_t i) { return Retorno[i].size() >= 14 ? Retorno[i][13] : '\0'; };
        std::size_t i = 2;
        while (i + 2 < Retorno.size()) {
            if (segmento(i) != 'T') {
                // A segment this reader does not know (or a second batch):
                // skipped, so the read always moves on.
                ++i;
                continue;
            }
            const TRegistroRetorno t(Retorno[i], 240);
            titulo.TipoOcorrencia = OcorrenciaRetorno240(t.Inteiro(16, 2));
            titulo.NossoNumero = t.Texto(47, 10);
            titulo.SeuNumero = t.Texto(59, 11);
            titulo.DataVencimento = t.Data(74, true);
            titulo.ValorDocumento = t.Valor(82, 15);
            titulo.Sacado.TipoInscricao = InscricaoLida(t.Trecho(133, 1), "1", "2");
            titulo.Sacado.NumeroCPFCGC = t.Texto(134, 15);
            titulo.Sacado.Nome = rtl::Trim(t.Texto(149, 40));
            titulo.ValorDespesaCobranca = t.Valor(199, 15);
            titulo.MotivoRejeicaoComando = t.Texto(214, 10);
            ++i;
            if (i < Retorno.size() && segmento(i) == 'U') {
                const TRegistroRetorno u(Retorno[i], 240);
                titulo.ValorMoraJuros = u.Valor(18, 15);
                titulo.ValorDesconto = u.Valor(33, 15);
                titulo.ValorAbatimento = u.Valor(48, 15);
                titulo.ValorIOF = u.Valor(63, 15);
                titulo.ValorOutrasDespesas = u.Valor(108, 15);
                titulo.ValorOutrosCreditos = u.Valor(123, 15);
                titulo.DataCredito = u.Data(146, true);
                ++i;
            }
            ACobranca.Titulos().Add(titulo);
        }
        return true;
    }

    bool LerRetornoCNAB400(TgbCobranca& ACobranca, const TLinhas& Retorno) {
        ACobranca.Titulos().Clear();
        if (Retorno.empty()) RetornoVazio();
        const std::string& h = Retorno[0];
        if (h.size() != 400) {
            ACobranca.LayoutArquivo = laOutro;
            throw rtl::Exception(Formatar("Tamanho de registro diferente de 400 bytes. Tamanho = %d bytes",
                                          {std::to_string(h.size())}));
        }
        ACobranca.LayoutArquivo = laCNAB400;
        if (h.compare(0, 19, "02RETORNO01COBRANCA") != 0)
            throw rtl::Exception(ACobranca.NomeArquivo +
                                 " não é um arquivo de retorno de cobrança com layout CNAB400");
        if (Trecho(h, 77, 3) != "104")
            throw rtl::Exception(Formatar("Este não é um retorno de cobrança do banco %s - %s", {"104", kNome104}));
        LerDetalhesRetorno400(ACobranca, Retorno, 390, [](const TRegistroRetorno& d, TgbTitulo& titulo) {
            TgbContaBancaria& c = titulo.Cedente.ContaBancaria;
            c.NumeroConta = d.Texto(22, 11);
            c.DigitoConta = d.Texto(33, 1);
            titulo.SeuNumero = d.Texto(38, 25);
            titulo.NossoNumero = d.Texto(63, 10);
            titulo.TipoOcorrencia = OcorrenciaRetorno400(d.Inteiro(80, 3));
            titulo.MotivoRejeicaoComando = d.Texto(80, 3);
            titulo.Carteira = d.Texto(107, 2);
            titulo.ValorDocumento = d.Valor(153, 13);
            d.Valores400(titulo);
            titulo.DataCredito = d.Data(294, false);
            titulo.Sacado.Nome = d.Texto(325, 30);
        });
        return true;
    }

private:
    // A title's segments in lot `lote`, numbered `sequencia` within it.
    std::string SegmentoP(const TgbTitulo& t, const std::string& lote, long long sequencia,
                          const std::string& movimento) {
        const TgbContaBancaria& c = Conta(t);
        bool juros = t.ValorMoraJuros.scaled > 0;
        bool desconto = t.ValorDesconto.scaled > 0;
        long long diasProtesto = DiasAposVencimento(t, t.DataProtesto);
        long long diasBaixa = DiasAposVencimento(t, t.DataBaixa);
        return TRegistro(240)
            .Campo(1, "104")
            .Campo(4, lote)
            .Campo(8, "3")
            .Campo(9, Inteiro(sequencia, 5))
            .Campo(14, "P")
            .Brancos(15, 1)
            .Campo(16, movimento)
            .Campo(18, Num(c.CodigoAgencia, 5))
            .Campo(23, Num(c.DigitoAgencia, 1))
            .Campo(24, Num(c.NumeroConta, 12))
            .Campo(36, Num(c.DigitoConta, 1))
            .Campo(37, DigitoAgenciaConta(c))
            .Brancos(38, 9)
            .Campo(47, Num(t.NossoNumero, 11))
            .Campo(58, "1")
            .Campo(59, "1")
            .Campo(60, "1")
            .Campo(61, Emissao240(t))
            .Campo(63, Num(t.SeuNumero, 11))
            .Brancos(74, 4)
            .Campo(78, DDMMAAAA(t.DataVencimento))
            .Campo(86, Valor(t.ValorDocumento, 15))
            .Zeros(101, 5)
            .Brancos(106, 1)
            .Campo(107, CodigoEspecie240(t.EspecieDocumento))
            .Campo(109, t.AceiteDocumento == adSim ? "A" : "N")
            .Campo(110, DDMMAAAA(t.DataDocumento))
            .Campo(118, juros ? "1" : "4")
            .Campo(119, juros && t.DataMoraJuros != 0 ? DDMMAAAA(t.DataMoraJuros) : "00000000")
            .Campo(127, juros ? Valor(t.ValorMoraJuros, 15) : std::string(15, '0'))
            .Campo(142, desconto ? "1" : "0")
            .Campo(143, desconto && t.DataDesconto != 0 ? DDMMAAAA(t.DataDesconto) : "00000000")
            .Campo(151, desconto ? Valor(t.ValorDesconto, 15) : std::string(15, '0'))
            .Campo(166, Valor(t.ValorIOF, 15))
            .Campo(181, Valor(t.ValorAbatimento, 15))
            .Campo(196, Alfa(t.SeuNumero, 25))
            // The bank reads two digits of protest days and three of
            // write-off days: a longer term is refused, never cut.
            .Campo(221, diasProtesto > 0 ? "1" + Prazo(diasProtesto, 2, "protesto", t) : "300")
            .Campo(224, diasBaixa > 0 ? "1" + Prazo(diasBaixa, 3, "baixa", t) : "2000")
            .Campo(228, "09")
            .Brancos(230, 10)
            .Brancos(240, 1)
            .Texto();
    }

    static std::string Prazo(long long dias, int n, const char* instrucao, const TgbTitulo& t) {
        std::string texto = std::to_string(dias);
        if (static_cast<int>(texto.size()) > n)
            throw rtl::Exception("Prazo de " + std::string(instrucao) + " de " + texto +
                                 " dias não cabe na remessa - Nosso número: " + t.NossoNumero);
        return std::string(static_cast<std::size_t>(n) - texto.size(), '0') + texto;
    }

    std::string SegmentoQ(const TgbTitulo& t, const std::string& lote, long long sequencia,
                          const std::string& movimento) {
        const TgbPessoa& s = t.Sacado;
        return TRegistro(240)
            .Campo(1, "104")
            .Campo(4, lote)
            .Campo(8, "3")
            .Campo(9, Inteiro(sequencia, 5))
            .Campo(14, "Q")
            .Brancos(15, 1)
            .Campo(16, movimento)
            .Campo(18, InscricaoSacado240(s.TipoInscricao))
            .Campo(19, Num(s.NumeroCPFCGC, 15))
            .Campo(34, Alfa(s.Nome, 40))
            .Campo(74, Alfa(EnderecoSacado(t), 40))
            .Campo(114, Alfa(s.Endereco.Bairro, 15))
            .Campo(129, L(s.Endereco.CEP, 8))
            .Campo(137, Alfa(s.Endereco.Cidade, 15))
            .Campo(152, NB(s.Endereco.Estado, 2))
            .Campo(154, "0")
            .Zeros(155, 15)
            .Brancos(170, 40)
            .Brancos(210, 3)
            .Brancos(213, 20)
            .Brancos(233, 8)
            .Texto();
    }
};

}  // namespace gbCobranca

GB_REGISTRAR_BANCO(104)

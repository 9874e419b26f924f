// The slip component filled from a title row of the issuing screen: the
// beneficiary, account, agency, dates and amounts by bank, billing method
// and value option, and the slip's instructions (the composed observation
// and the fixed lines of the methods). The component is renewed for each
// title, so no value of a previous slip stays on the next one.
#include "banking/U_EdocImpressaoBoleto.h"

#include <algorithm>

#include "banking/slip/gbCobranca.h"
#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

using gbCobranca::Currency;

namespace {

std::string Campo(db::Dataset& ds, const char* coluna) { return Texto(ds.FieldByName(coluna)); }
double Valor(db::Dataset& ds, const char* coluna) { return Numero(ds.FieldByName(coluna)); }
int Inteiro(db::Dataset& ds, const char* coluna) { return static_cast<int>(Valor(ds, coluna)); }

// A numeric code with leading zeros to the width; a code of another shape stays as it is.
std::string Zeros(const std::string& codigo, int largura) {
    const std::string c = rtl::Trim(codigo);
    if (!rtl::IsDigits(c) && !c.empty()) return c;
    return static_cast<int>(c.size()) >= largura ? c : std::string(largura - c.size(), '0') + c;
}

Currency Dinheiro(double v) { return Currency::FromDouble(v); }

bool MetodoComAbatimento(const std::string& metodo) {
    return metodo == "METODO_C" || metodo == "METODO_H" || metodo == "METODO_E";
}

}  // namespace

void TF_eDocImpressaoBoleto::ReiniciaBoleto() {
    if (gbBoleto) gbBoleto->Free();
    // As designed: a registration slip the client prints, without the
    // registration form, species receipt until a title says otherwise.
    gbBoleto = ui::Create<gbCobranca::TgbTitulo>(this);
    gbBoleto->Name = "gbBoleto";
    gbBoleto->TipoOcorrencia = gbCobranca::toRemessaRegistrar;
    gbBoleto->ImprimeFichaRegistro = gbCobranca::tNao;
    gbBoleto->EmissaoBoleto = gbCobranca::ebClienteEmite;
    gbBoleto->EspecieDocumento = gbCobranca::edRecibo;
}

void TF_eDocImpressaoBoleto::LeAgenciaBoleto(db::Dataset& linha) {
    V_PostoAgencia.clear();
    V_DadosAgenciaBoleto.clear();
    Q_AgenciaBoleto->Close();
    LigaBinds(Q_AgenciaBoleto->Params,
              {{"SEQUENCIAL_CONTA_CORRENTE", linha.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant()},
               {"SEQ_CONTA_CORRESPONDENTE", linha.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant()}});
    Q_AgenciaBoleto->Open();
    if (Q_AgenciaBoleto->IsEmpty()) return;
    V_PostoAgencia = Texto(Q_AgenciaBoleto->FieldByName("POSTO_AGENCIA"));
    const char* const colunas[] = {"CODIGO_AGENCIA_DEFAULT",        "DIGITO_AGENCIA_DEFAULT",
                                   "CODIGO_AGENCIA_CORRESPONDENTE", "DIGITO_AGENCIA_CORRESPONDENTE",
                                   "NUMERO_CONTA_CORRESPONDENTE",   "DIGITO_CONTA_CORRESPONDENTE"};
    for (const char* coluna : colunas) {
        if (coluna != colunas[0]) V_DadosAgenciaBoleto += "|";
        V_DadosAgenciaBoleto += Texto(Q_AgenciaBoleto->FieldByName(coluna));
    }
}

void TF_eDocImpressaoBoleto::LeObservacaoBanco(db::Dataset& linha, const rtl::Variant& banco) {
    V_ObservacaoBoleto.clear();
    Q_Observacao_Banco->Close();
    LigaBinds(Q_Observacao_Banco->Params,
              {{"SEQUENCIAL_CONTA_CORRENTE", linha.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant()},
               {"BANCO", banco}});
    Q_Observacao_Banco->Open();
    if (!Q_Observacao_Banco->IsEmpty()) V_ObservacaoBoleto = Texto(Q_Observacao_Banco->FieldByName("OBSERVACAO_BOLETO"));
}

std::string TF_eDocImpressaoBoleto::PreencheBoleto(db::Dataset& linha, const std::string& nossoNumero,
                                                   int OpcaoValor) {
    gbCobranca::TgbTitulo& b = *gbBoleto;
    gbCobranca::TgbCedente& cedente = b.Cedente;
    gbCobranca::TgbContaBancaria& conta = cedente.ContaBancaria;
    const int banco = Inteiro(linha, "CODIGO_BANCO");
    const std::string codigoCedente = Campo(linha, "CODIGO_CEDENTE");
    const bool dadosCedente = Q_DadosCedente->Active() && !Q_DadosCedente->IsEmpty();
    auto cedenteEmpresa = [&](const char* coluna) {
        return dadosCedente ? Texto(Q_DadosCedente->FieldByName(coluna)) : std::string();
    };

    if (linha.FieldByName("LOCAL_PAGAMENTO").IsNull())
        b.LocalPagamento = banco == 341 ? "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ" : Campo(linha, "CIDADE");
    else
        b.LocalPagamento = Campo(linha, "LOCAL_PAGAMENTO");
    cedente.LinhaDigitavelRecibPagador = Campo(linha, "LINHA_DIGITAVEL_RECIB_PAGADOR");
    b.DataVencimento = Data(linha.FieldByName("DATA_VENCIMENTO"));
    b.DataJuliana = Campo(linha, "VENCIMENTO_JULIANO");
    b.Parcela = Campo(linha, "PARCELA");
    b.TipoIdentificadorBoleto = Inteiro(linha, "TIPO_IDENTIFICADOR_BOLETO");
    b.CobrancaRegistrada = Inteiro(linha, "COBRANCA_REGISTRADA");
    conta.Banco.SetCodigo(banco == 107 || banco == 741 ? std::string("237") : Campo(linha, "CODIGO_BANCO"));

    cedente.Nome = Campo(linha, "NOME_CEDENTE").empty() ? cedenteEmpresa("CEDENTE") : Campo(linha, "NOME_CEDENTE");
    if (banco == 604 || (banco == 594 && !Campo(linha, "NOME_BENEFICIARIO").empty()))
        cedente.Nome = Campo(linha, "NOME_BENEFICIARIO");
    if (Inteiro(linha, "IMPRIME_ENDERECO_CEDENTE") == 1) cedente.EnderecoCedente = Campo(linha, "ENDERECO_CEDENTE");
    cedente.IdentificacaoEmpresa = Campo(linha, "IDENTIFICACAO_EMPRESA_COBRANCA");
    cedente.CodigoEmpresaBanco = Campo(linha, "CODIGO_EMPRESA_BANCO");

    if (banco == 707) {
        cedente.CodigoCedente = Zeros(Campo(linha, "CODIGO_CEDENTE_DAYCOVAL"), 9);
        cedente.DigitoCodigoCedente = Campo(linha, "DIGITO_CEDENTE_DAYCOVAL");
        cedente.CodigoConvenio = Campo(linha, "OPERACAO_DAYCOVAL");
    } else if (banco == 224) {
        cedente.CodigoCedente = Zeros(codigoCedente, 9);
        cedente.DigitoCodigoCedente = Campo(linha, "DIGITO_CEDENTE");
        cedente.CodigoConvenio = Campo(linha, "OPERACAO_DAYCOVAL");
    } else {
        cedente.CodigoCedente = Zeros(codigoCedente, banco == 33 && rtl::Length(codigoCedente) < 8 ? 7 : 9);
        cedente.DigitoCodigoCedente = Campo(linha, "DIGITO_CEDENTE");
        cedente.CodigoConvenio = Campo(linha, "CODIGO_EMPRESA_BANCO");
    }
    // Banco do Brasil's agreement is part of its nosso-número: the 7 digits
    // of a 17-digit number, else the first 6. It takes the place of the
    // company code the other banks use.
    if (banco == 1)
        cedente.CodigoConvenio = rtl::Copy(nossoNumero, 1, rtl::Length(nossoNumero) == 17 ? 7 : 6);
    cedente.Cedente7posicoes = banco == 104 && rtl::Length(codigoCedente) == 7;

    conta.NumeroConta = Campo(linha, "CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = Campo(linha, "DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = Campo(linha, "TIPO_CONTA");
    conta.BancoCorrespondente = Campo(linha, "BANCO_CORRESPONDENTE");
    conta.UsoBanco = Campo(linha, "USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = Inteiro(linha, "IMPRIME_DIGITO_VERIFICADOR");
    conta.CIP = Campo(linha, "CIP");
    conta.NossoNumeroRegraPadrao = Inteiro(linha, "NOSSO_NUMERO_REGRA_PADRAO");
    conta.BoletoResponsabilidade =
        Campo(linha, "BOLETO_RESPONSABILIDADE").empty() ? std::string("B") : Campo(linha, "BOLETO_RESPONSABILIDADE");
    b.AceiteDocumento = Campo(linha, "ACEITE_COBRANCA") == "S" ? gbCobranca::adSim : gbCobranca::adNao;
    if (banco == 246 || banco == 643) cedente.CodigoConvenio = Campo(linha, "CODIGO_CONVENIO_PAGAMENTO");
    if (banco == 453) {
        const std::string id = Campo(linha, "IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = rtl::Copy(id, 5, 2);
        conta.NumeroContrato = rtl::Copy(id, 7, 7);
        conta.DigitoContrato = rtl::Copy(id, 14, 1);
    }
    if (conta.BancoCorrespondente == "320") {
        cedente.RazaoSocial = cedenteEmpresa("CEDENTE");
        cedente.NumeroCPFCGC = NumeroCom14Digitos(cedenteEmpresa("CGC"));
        cedente.Endereco.Rua = cedenteEmpresa("ENDERECO");
        cedente.Endereco.CEP = rtl::Copy(cedenteEmpresa("CEP"), 1, 8);
        cedente.Endereco.Bairro = cedenteEmpresa("BAIRRO");
        cedente.Endereco.Cidade = cedenteEmpresa("CIDADE");
        cedente.Endereco.Estado = rtl::Copy(cedenteEmpresa("UF"), 1, 2);
    }
    if (conta.Banco.Codigo() == "399" && Inteiro(linha, "COBRANCA_REGISTRADA") == 0) {
        cedente.Endereco.Rua = Campo(linha, "ENDERECO_CEDENTE");
        cedente.Endereco.Complemento = Campo(linha, "COMPLEMENTO_CEDENTE");
    }

    LeAgenciaBoleto(linha);
    if (!Q_AgenciaBoleto->IsEmpty()) {
        conta.CodigoAgencia = Texto(Q_AgenciaBoleto->FieldByName("CODIGO_AGENCIA_DEFAULT"));
        conta.DigitoAgencia = Texto(Q_AgenciaBoleto->FieldByName("DIGITO_AGENCIA_DEFAULT"));
        conta.CodigoAgenciaCorrespondente = Texto(Q_AgenciaBoleto->FieldByName("CODIGO_AGENCIA_CORRESPONDENTE"));
        conta.DigitoAgenciaCorrespondente = Texto(Q_AgenciaBoleto->FieldByName("DIGITO_AGENCIA_CORRESPONDENTE"));
        conta.NumeroContaCorrespondente = Texto(Q_AgenciaBoleto->FieldByName("NUMERO_CONTA_CORRESPONDENTE"));
        conta.DigitoContaCorrespondente = Texto(Q_AgenciaBoleto->FieldByName("DIGITO_CONTA_CORRESPONDENTE"));
        conta.PostoAgencia = V_PostoAgencia;
    }
    Q_AgenciaBoleto->Close();

    b.DataDocumento = Data(linha.FieldByName("DATA_EMISSAO"));
    b.NumeroDocumento = NomeArquivoValido(Campo(linha, "NUMERO_TITULO"));
    b.DataProcessamento = rtl::Now();
    b.NossoNumero = nossoNumero;

    const std::string impressao = Campo(linha, "CARTEIRA_IMPRESSAO");
    const int registrada = Inteiro(linha, "COBRANCA_REGISTRADA");
    if (banco == 741)
        b.Carteira = "19";
    else if (impressao.empty()) {
        if (banco == 453)
            b.Carteira = "CS-46";
        else if (banco == 422 && Metodo_Faturamento == "METODO_H")
            b.Carteira = "02";
        else if (banco == 399)
            b.Carteira = registrada != 1 ? "CNR" : "CSB";
        else
            b.Carteira = Campo(linha, "CARTEIRA");
    } else if (banco == 399 && Inteiro(linha, "TIPO_COBRANCA_CARTEIRA") == 0 && (registrada == 1 || registrada == 0))
        b.Carteira = registrada == 1 ? "CSB" : "CNR";
    else
        b.Carteira = impressao;

    b.ValorDocumento = Dinheiro(Valor(linha, "VALOR"));
    if (OpcaoValor != 2) {
        if (!MetodoComAbatimento(Metodo_Faturamento)) {
            b.DataDesconto = Data(linha.FieldByName("DATA_DESCONTO"));
            b.ValorDesconto = Dinheiro(Valor(linha, "VALOR_DESCONTO"));
        } else {
            b.ValorAbatimento = Dinheiro(Valor(linha, "VALOR_DESCONTO"));
            if (Metodo_Faturamento == "METODO_E") b.DataAbatimento = Data(linha.FieldByName("DATA_DESCONTO"));
        }
        b.ValorMoraJuros = Dinheiro(Calculo_Mora != "METODO_C" ? Valor(linha, "MORA_DIARIA")
                                                                : Valor(linha, "VALOR") * Valor(linha, "MORA_DIARIA") / 100);
    }

    const std::string observacao = ComporInstrucoes(linha, OpcaoValor);

    b.Sacado.Nome = Campo(linha, "NOME_CLIENTE");
    if (Campo(linha, "TIPO_INSCRICAO") != "F") {
        b.Sacado.TipoInscricao = gbCobranca::tiPessoaJuridica;
        b.Sacado.NumeroCPFCGC = NumeroCom14Digitos(Campo(linha, "CNPJ_CLIENTE"));
    } else {
        b.Sacado.TipoInscricao = gbCobranca::tiPessoaFisica;
        b.Sacado.NumeroCPFCGC = Campo(linha, "CNPJ_CLIENTE");
    }
    b.Sacado.Endereco.Rua = Campo(linha, "ENDERECO");
    b.Sacado.Endereco.CEP = rtl::Copy(Campo(linha, "CEP"), 1, 8);
    b.Sacado.Endereco.Bairro = Campo(linha, "BAIRRO");
    b.Sacado.Endereco.Cidade = Campo(linha, "CIDADE");
    b.Sacado.Endereco.Estado = rtl::Copy(Campo(linha, "UF"), 1, 2);

    const bool abatimentoNoBoleto = Q_Parametros->Active() && !Q_Parametros->IsEmpty() &&
                                    Numero(Q_Parametros->FieldByName("DESCONTO_ABATIMENTO_BOLETO")) == 1;
    b.DescontoAbatimento = Dinheiro(!abatimentoNoBoleto || ObservacaoValorAbatimento == 1
                                        ? 0.0
                                        : Valor(linha, "DESCONTO_ABATIMENTO"));

    if (!conta.BancoCorrespondente.empty() || Inteiro(linha, "IMPRIME_SACADOR_AVALISTA") == 1) {
        b.SacadoAvalista.Nome = Campo(linha, "SACADOR_AVALISTA");
        // The document's digits read as a number, written with at least 14
        // digits; fifteen zeros when it has none.
        const std::string digitos = rtl::OnlyDigits(Campo(linha, "SACADOR_AVALISTA_CNPJ"));
        std::string numero = digitos.substr(std::min(digitos.find_first_not_of('0'), digitos.size()));
        if (numero.size() < 14) numero = std::string(14 - numero.size(), '0') + numero;
        b.SacadoAvalista.NumeroCPFCGC = digitos.empty() ? std::string(15, '0') : numero;
    }
    if (Q_ParametrosFinanceiro->Active() && !Q_ParametrosFinanceiro->IsEmpty())
        b.ImprimeComprovanteEntrega =
            Numero(Q_ParametrosFinanceiro->FieldByName("IMPRIME_COMPROVANTE_ENTREGA")) == 1 ? gbCobranca::aSim
                                                                                           : gbCobranca::aNao;
    return observacao;
}

std::string TF_eDocImpressaoBoleto::ComporInstrucoes(db::Dataset& linha, int OpcaoValor) {
    gbCobranca::TgbTitulo& b = *gbBoleto;
    const std::string correspondente = b.Cedente.ContaBancaria.BancoCorrespondente;
    const int banco = Inteiro(linha, "CODIGO_BANCO");
    b.GeraObsevacaoPadraoVariaveis = 0;
    b.Instrucoes.clear();
    LeObservacaoBanco(linha, linha.FieldByName(correspondente.empty() ? "CODIGO_BANCO" : "BANCO_CORRESPONDENTE").AsVariant());
    std::string composta;
    const bool temObservacao = !Q_Observacao_Banco->IsEmpty() && !Q_Observacao_Banco->FieldByName("OBSERVACAO_BOLETO").IsNull();
    if (temObservacao) {
        if (correspondente != "320") b.Instrucoes.push_back("  ");
        b.GeraObsevacaoPadraoVariaveis = static_cast<int>(Numero(Q_Observacao_Banco->FieldByName("GERAR_OBS_PADRAO_VARIAVEIS")));
        composta = ComporObservacao(V_ObservacaoBoleto, linha, b.GeraObsevacaoPadraoVariaveis, OpcaoValor);
        b.Instrucoes.push_back(composta);
    }
    Q_Observacao_Banco->Close();

    const std::string especie = rtl::Trim(Campo(linha, "ESPECIE_BOLETO"));
    if (especie == "DM") b.EspecieDocumento = gbCobranca::edDuplicataMercantil;
    else if (especie == "DMI") b.EspecieDocumento = gbCobranca::edDuplicataMercantialIndicacao;

    const double valor = Valor(linha, "VALOR");
    const double multa = Valor(linha, "MULTA");
    if (Metodo_Faturamento == "METODO_B" && Inteiro(linha, "EMPRESA_LOCAL") == 1) {
        const std::string cgc = Q_DadosCedente->Active() && !Q_DadosCedente->IsEmpty()
                                    ? Texto(Q_DadosCedente->FieldByName("CGC"))
                                    : std::string();
        b.Instrucoes.push_back("  ");
        b.Instrucoes.push_back(valor > 300 ? "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"
                                           : "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO");
        b.Instrucoes.push_back("  ");
        b.Instrucoes.push_back("C.N.P.J./CEDENTE - " + cgc);
        b.Instrucoes.push_back("  ");
        if (!temObservacao) {
            b.Instrucoes.push_back("  ");
            b.Instrucoes.push_back("  ");
        }
        b.Instrucoes.push_back("(" + Campo(linha, "CODIGO_CLIENTE_REPRESENTANTE") + ") (NF: " +
                               rtl::FloatToStr(Valor(linha, "NOTA_SAIDA")) + ")");
    } else if (Metodo_Faturamento != "METODO_E" || temObservacao) {
        if (Metodo_Faturamento == "METODO_H" && banco == 107) {
            b.EspecieDocumento = gbCobranca::edFatura;
            if (OpcaoValor != 2)
                b.Instrucoes.push_back("Após o vencimento cobrar R$" + rtl::FormatFloat(",0.00", valor * multa) +
                                       " diários, referentes a mora.");
            b.Instrucoes.push_back("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
        }
    } else if (banco == 453) {
        b.EspecieDocumento = gbCobranca::edFatura;
        if (OpcaoValor != 2) b.Instrucoes.push_back("Apos o vencimento cobrar " + Campo(linha, "MULTA") + "%");
        b.Instrucoes.push_back("Sujeito a protesto apos 05 dias do vencimento");
    } else if (correspondente != "320") {
        b.EspecieDocumento = gbCobranca::edFatura;
        if (banco != 1) {
            if (OpcaoValor != 2) b.Instrucoes.push_back("Apos o vencimento cobrar " + Campo(linha, "MULTA") + "%");
            b.Instrucoes.push_back("***Ordem de pagamento nao quita o boleto***");
            if (ObservacaoDiasProtesto == 0) b.Instrucoes.push_back("Sujeito a protesto apos 03 dias do vencimento");
        }
    }
    if (OpcaoValor == 2) {
        b.Instrucoes.push_back("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
        b.Instrucoes.push_back("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    }
    return composta;
}

}  // namespace korva

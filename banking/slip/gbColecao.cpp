// The collection (TgbCobranca): remittance files written and return files
// read through the rule class of the bank, and the printable report of its
// titles. The collection never writes a record itself.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "banking/slip/gbCobranca.h"
#include "banking/slip/gbRegras.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"

namespace gbCobranca {

namespace {

// Every line, the last one too, ends in CR LF. The file appears under its
// name only once complete: a failed write leaves an older file as it was.
void GravarLinhas(const TLinhas& linhas, const std::string& nome) {
    std::string temporario = nome + ".tmp";
    {
        std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
        if (!f) throw rtl::EInOutError("Não foi possível criar o arquivo " + nome);
        for (const std::string& l : linhas) {
            f.write(l.data(), static_cast<std::streamsize>(l.size()));
            f.write("\r\n", 2);
        }
        f.flush();
        if (!f) {
            f.close();
            std::remove(temporario.c_str());
            throw rtl::EInOutError("Não foi possível gravar o arquivo " + nome);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporario, nome, ec);
    if (ec) {
        std::remove(temporario.c_str());
        throw rtl::EInOutError("Não foi possível gravar o arquivo " + nome + ": " + ec.message());
    }
}

// Lines split at CR LF, CR or LF, as a line list loads a file; a final line
// break does not make an empty last line. The bytes stay as the bank wrote
// them (one byte per character).
TLinhas CarregarLinhas(const std::string& nome) {
    std::ifstream f(nome, std::ios::binary);
    if (!f) throw rtl::EInOutError("Não foi possível abrir o arquivo " + nome);
    std::string dados((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (dados.size() >= 3 && dados.compare(0, 3, "\xEF\xBB\xBF") == 0) dados.erase(0, 3);
    TLinhas linhas;
    std::size_t i = 0;
    while (i < dados.size()) {
        std::size_t fim = dados.find_first_of("\r\n", i);
        if (fim == std::string::npos) {
            linhas.push_back(dados.substr(i));
            break;
        }
        linhas.push_back(dados.substr(i, fim - i));
        i = fim + 1;
        if (dados[fim] == '\r' && i < dados.size() && dados[i] == '\n') ++i;
    }
    return linhas;
}

}  // namespace

bool TgbCobranca::GerarRemessa() {
    if (fTitulos.Count() == 0)
        throw rtl::Exception("Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    if (TipoMovimento != tmRemessa && TipoMovimento != tmRemessaTeste) TipoMovimento = tmRemessa;
    std::string codigo = regras::CodigoBancoTitulo(fTitulos[0]);
    auto regra = CriarRegraBanco(codigo);
    if (!regra)
        throw rtl::Exception(Formatar(
            "Processamento de arquivos remessa / retorno para o banco %s não está disponível", {codigo}));
    if (!regra->Publica("GerarRemessa"))
        throw rtl::Exception(
            Formatar("A geração de arquivo remessa para o banco %s não está disponível", {codigo}));
    TLinhas remessa;
    bool ok = regra->GerarRemessa(*this, remessa);
    if (ok) GravarLinhas(remessa, NomeArquivo);
    return ok;
}

bool TgbCobranca::LerRetorno() {
    fTitulos.Clear();
    if (!std::filesystem::exists(NomeArquivo))
        throw rtl::Exception(Formatar("O arquivo %s não foi localizado", {NomeArquivo}));
    TLinhas retorno = CarregarLinhas(NomeArquivo);
    if (retorno.size() < 3) return false;
    const std::string& primeira = retorno[0];
    std::string codigo;
    if (primeira.size() == 240) {
        LayoutArquivo = laCNAB240;
        if (primeira[142] != '2')
            throw rtl::Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
        codigo = primeira.substr(0, 3);
    } else if (primeira.size() == 400) {
        LayoutArquivo = laCNAB400;
        if (primeira.compare(0, 19, "02RETORNO01COBRANCA") != 0)
            throw rtl::Exception(NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
        codigo = primeira.substr(76, 3);
    } else {
        LayoutArquivo = laOutro;
        throw rtl::Exception(NomeArquivo +
                             " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    }
    TipoMovimento = tmRetorno;
    // The code as read, not fitted: a header with blanks there names no bank.
    auto regra = CriarClasseBanco("TgbBanco" + codigo);
    if (!regra)
        throw rtl::Exception(Formatar(
            "Processamento de arquivos remessa / retorno para o banco %s não está disponível", {codigo}));
    if (!regra->Publica("LerRetorno"))
        throw rtl::Exception(
            Formatar("O processamento de arquivo retorno do banco %s não está disponível", {codigo}));
    // A return that cannot be read whole is not applied in part.
    rtl::ScopeExit descarta([this] { fTitulos.Clear(); });
    const bool lido = regra->LerRetorno(*this, retorno);
    descarta.Release();
    return lido;
}

// ---------------------------------------------------------------------------
// Report.

namespace {

const char* TextoOcorrencia(TTipoOcorrencia t) {
    switch (t) {
        case toRemessaRegistrar: return "Registrar o título no banco";
        case toRemessaBaixar: return "Baixar o título no banco";
        case toRemessaDebitarEmConta: return "Debitar em conta";
        case toRemessaConcederAbatimento: return "Conceder abatimento";
        case toRemessaCancelarAbatimento: return "Cancelar abatimento";
        case toRemessaConcederDesconto: return "Conceder desconto";
        case toRemessaCancelarDesconto: return "Cancelar desconto";
        case toRemessaAlterarVencimento: return "Alterar vencimento";
        case toRemessaProtestar: return "Protestar o título";
        case toRemessaCancelarInstrucaoProtesto: return "Cancelar instrução de protesto";
        case toRemessaDispensarJuros: return "Dispensar juros";
        case toRemessaAlterarNomeEnderecoSacado: return "Alterar nome e endereço do sacado";
        case toRemessaOutrasOcorrencias: return "Outras ocorrências de remessa";
        case toRetornoRegistroConfirmado: return "Registro do título foi confirmado";
        case toRetornoRegistroRecusado: return "Registro do título foi recusado";
        case toRetornoComandoRecusado: return "Comando recusado";
        case toRetornoLiquidado: return "O título foi liquidado";
        case toRetornoBaixado: return "O título foi baixado";
        case toRetornoRecebimentoInstrucaoBaixar: return "Recebimento de instrução para baixar título";
        case toRetornoBaixaOuLiquidacaoEstornada: return "Baixa / liquidação estornada";
        case toRetornoTituloEmSer: return "Título em ser";
        case toRetornoRecebimentoInstrucaoConcederAbatimento:
            return "Recebimento de instrução para conceder abatimento";
        case toRetornoAbatimentoConcedido: return "Abatimento concedido";
        case toRetornoRecebimentoInstrucaoCancelarAbatimento:
            return "Recebimento de instrução para cancelar abatimento";
        case toRetornoAbatimentoCancelado: return "Abatimento cancelado";
        case toRetornoRecebimentoInstrucaoConcederDesconto:
            return "Recebimento de instrução para conceder desconto";
        case toRetornoDescontoConcedido: return "Desconto concedido";
        case toRetornoRecebimentoInstrucaoCancelarDesconto:
            return "Recebimento de instrução para cancelar desconto";
        case toRetornoDescontoCancelado: return "Desconto cancelado";
        case toRetornoRecebimentoInstrucaoAlterarDados: return "Recebimento de instrução para alterar dados";
        case toRetornoDadosAlterados: return "Dados alterados";
        case toRetornoRecebimentoInstrucaoAlterarVencimento:
            return "Recebimento de instrução para alterar vencimento";
        case toRetornoVencimentoAlterado: return "Vencimento alterado";
        case toRetornoRecebimentoInstrucaoProtestar: return "Recebimento de instrução para protestar título";
        case toRetornoProtestado: return "Título protestado";
        case toRetornoRecebimentoInstrucaoSustarProtesto:
            return "Recebimento de instrução para sustar protesto";
        case toRetornoProtestoSustado: return "Protesto sustado";
        case toRetornoDebitoEmConta: return "Debitado em conta";
        case toRetornoRecebimentoInstrucaoAlterarNomeSacado:
            return "Recebimento de instrução para alterar nome do sacado";
        case toRetornoNomeSacadoAlterado: return "Nome do sacado alterado";
        case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado:
            return "Recebimento instrução para alterar endereço do sacado";
        case toRetornoEnderecoSacadoAlterado: return "Endereço do sacado alterado";
        case toRetornoEncaminhadoACartorio: return "Título encaminhado para cartório";
        case toRetornoRetiradoDeCartorio: return "Título retirado do cartório";
        case toRetornoRecebimentoInstrucaoDispensarJuros: return "Recebimento de instrucão para dispensar juros";
        case toRetornoJurosDispensados: return "Juros dispensados";
        case toRetornoManutencaoTituloVencido: return "Manutenção de título vencido";
        case toRetornoRecebimentoInstrucaoAlterarTipoCobranca:
            return "Recebimento de instrução para alterar tipo de cobrança";
        case toRetornoTipoCobrancaAlterado: return "Tipo de cobrança alterado";
        case toRetornoDespesasProtesto: return "Despesas com protesto";
        case toRetornoDespesasSustacaoProtesto: return "Despesas com sustação de protesto";
        case toRetornoProtestoOuSustacaoEstornado: return "Protesto ou sustação estornado";
        case toRetornoDebitoTarifas: return "Débito de tarifas";
        case toRetornoOutrasOcorrencias: return "Outra ocorrência de retorno";
        default: return "Outra ocorrência não identificada";
    }
}

std::string DinheiroColecao(const Currency& v) { return rtl::FormatCurr("#,##0.00", v); }

void BlocoParte(TLinhas& r, const TgbPessoa& p, const TgbCedente* cedente) {
    switch (p.TipoInscricao) {
        case tiPessoaFisica:
            r.push_back(" Nome / CPF      : " + p.Nome + " / " +
                        AplicarMascara("!000\\.000\\.000\\-00;0; ", p.NumeroCPFCGC));
            break;
        case tiPessoaJuridica:
            r.push_back(" Nome / CNPJ     : " + p.Nome + " / " +
                        AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC));
            break;
        default:
            r.push_back(" Nome / Inscrição: " + p.Nome + " / " + p.NumeroCPFCGC);
            break;
    }
    const TgbEndereco& e = p.Endereco;
    if (!rtl::Trim(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.str() + e.CEP.str()).empty())
        r.push_back(" Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " +
                    e.Bairro + " - " + e.Cidade + " - " + e.Estado.str() + " - " +
                    AplicarMascara("#####\\-##;0; ", e.CEP.str()));
    const TgbContaBancaria& c = p.ContaBancaria;
    if (!rtl::Trim(c.Banco.Codigo()).empty())
        r.push_back(" Banco/Ag./Conta : " + c.Banco.Codigo() + "-" + c.Banco.Digito() + " - " +
                    c.Banco.Nome() + " / " + rtl::Trim(c.CodigoAgencia) + " / " + rtl::Trim(c.NumeroConta) +
                    "-" + rtl::Trim(c.DigitoConta));
    if (cedente && !rtl::Trim(cedente->CodigoCedente + cedente->DigitoCodigoCedente).empty())
        r.push_back(" Código cedente  : " + rtl::Trim(cedente->CodigoCedente) + "-" +
                    rtl::Trim(cedente->DigitoCodigoCedente));
}

}  // namespace

TLinhas TgbCobranca::GerarRelatorio() const {
    TLinhas r;
    const std::string igual(80, '='), traco(80, '-');
    r.push_back(igual);
    r.push_back("");
    r.push_back("Nome do arquivo  : " + NomeArquivo);
    r.push_back("Número do arquivo: " + std::to_string(NumeroArquivo));
    r.push_back("Data do arquivo  : " + rtl::DateTimeToStr(DataArquivo));
    r.push_back(LayoutArquivo == laCNAB240   ? "Layout do arquivo: CNAB240"
                : LayoutArquivo == laCNAB400 ? "Layout do arquivo: CNAB400"
                                             : "Layout do arquivo: Outro");
    switch (TipoMovimento) {
        case tmRemessa: r.push_back("Tipo de movimento: Remessa"); break;
        case tmRetorno: r.push_back("Tipo de movimento: Retorno"); break;
        case tmRemessaTeste: r.push_back("Tipo de movimento: Remessa - Teste"); break;
        case tmRetornoTeste: r.push_back("Tipo de movimento: Retorno - Teste"); break;
        default: r.push_back("Tipo de movimento: Outro"); break;
    }
    r.push_back("");
    r.push_back(igual);
    auto data = [&r](const char* rotulo, TDateTime d) {
        if (d != 0) r.push_back(std::string(rotulo) + rtl::DateToStr(d));
    };
    auto texto = [&r](const char* rotulo, const std::string& v) {
        if (!rtl::Trim(v).empty()) r.push_back(std::string(rotulo) + v);
    };
    for (int i = 0; i < fTitulos.Count(); ++i) {
        const TgbTitulo& t = fTitulos[i];
        r.push_back("");
        r.push_back(std::string("Tipo ocorrência  : ") + TextoOcorrencia(t.TipoOcorrencia));
        texto("Motivo rejeição  : ", t.MotivoRejeicaoComando);
        texto("Seu número       : ", t.SeuNumero);
        if (!rtl::Trim(t.NossoNumero).empty())
            r.push_back("Nosso número     : " + t.NossoNumero +
                        (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1 ? "-" + t.DigitoNossoNumero()
                                                                           : std::string()));
        texto("Carteira         : ", t.Carteira);
        texto("Número documento : ", t.NumeroDocumento);
        data("Data documento   : ", t.DataDocumento);
        data("Data vencimento  : ", t.DataVencimento);
        data("Data ocorrência  : ", t.DataOcorrencia);
        data("Data crédito     : ", t.DataCredito);
        r.push_back("Valor documento  : " + DinheiroColecao(t.ValorDocumento));
        if (t.ValorDespesaCobranca.scaled > 0)
            r.push_back("Despesa cobrança : " + DinheiroColecao(t.ValorDespesaCobranca));
        data("Abatimento até   : ", t.DataAbatimento);
        if (t.ValorAbatimento.scaled > 0) r.push_back("Valor abatimento : " + DinheiroColecao(t.ValorAbatimento));
        if (t.ValorDesconto.scaled > 0) {
            if (t.DataDesconto != 0) {
                r.push_back("Desconto até     : " + rtl::DateToStr(t.DataDesconto));
                r.push_back("Vr. desconto/dia : " + DinheiroColecao(t.ValorDesconto));
            } else {
                r.push_back("Valor desconto   : " + DinheiroColecao(t.ValorDesconto));
            }
        }
        if (t.ValorMoraJuros.scaled > 0) {
            if (t.DataMoraJuros != 0) {
                r.push_back("Juros a partir de: " + rtl::DateToStr(t.DataMoraJuros));
                r.push_back("Valor juros/dia  : " + DinheiroColecao(t.ValorMoraJuros));
            } else {
                r.push_back("Valor mora/juros : " + DinheiroColecao(t.ValorMoraJuros));
            }
        }
        if (t.ValorOutrosCreditos.scaled > 0)
            r.push_back("Outros acréscimos: " + DinheiroColecao(t.ValorOutrosCreditos));
        if (t.ValorIOF.scaled > 0) r.push_back("Valor IOF        : " + DinheiroColecao(t.ValorIOF));
        if (t.DataCredito != 0) {
            Currency credito;
            credito.scaled = t.ValorDocumento.scaled - t.ValorDespesaCobranca.scaled -
                             t.ValorAbatimento.scaled - t.ValorDesconto.scaled + t.ValorMoraJuros.scaled +
                             t.ValorOutrosCreditos.scaled - t.ValorOutrasDespesas.scaled;
            r.push_back("Valor do crédito : " + DinheiroColecao(credito));
        }
        data("Protestar em     : ", t.DataProtesto);
        data("Baixar em        : ", t.DataBaixa);
        r.push_back("CEDENTE");
        BlocoParte(r, t.Cedente, &t.Cedente);
        r.push_back("SACADO");
        BlocoParte(r, t.Sacado, nullptr);
        std::string instrucoes = regras::TextoInstrucoes(t);
        if (!rtl::Trim(instrucoes).empty()) {
            r.push_back("<INSTRUÇÕES>     :");
            r.push_back(instrucoes);
        }
        r.push_back("");
        r.push_back(traco);
    }
    return r;
}

}  // namespace gbCobranca

// The generation run of the bank-slip issuing screen: for every selected
// receivable it takes the stored slip or numbers the title, fills the slip,
// obtains its PIX location, writes the PDF, stores it and queues its e-mail;
// at the end the slips of the run are merged and opened or printed.
//
// Each produced title is one unit of work: its nosso-número and its stored
// slip are kept together or not at all. With no transaction open on the
// host's session the run starts and commits its own per title; while the
// host holds one, each title works in a savepoint of the host's transaction
// and the host's commit or rollback keeps or drops the run's slips with the
// rest of its work (a session of its own could neither see the host's
// pending rows nor write beside them). A title that gets no slip (PIX,
// range, homologation, database error) is logged, leaves nothing behind
// and makes the run answer False; the run goes on with the next title.
#include <algorithm>
#include <cmath>

#include "banking/U_EdocImpressaoBoleto.h"
#include "banking/U_HomologacaoBoleto.h"
#include "banking/pix/pixBoleto.h"
#include "banking/slip/gbCobranca.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

ITelaEdocBoleto*& TelaEdocSlot(TelaEdoc tela) {
    static ITelaEdocBoleto* telas[2] = {nullptr, nullptr};
    return telas[tela == TelaEdoc::Gerenciador ? 0 : 1];
}

std::string TextoGeracao(db::Dataset& ds, const char* coluna) { return Texto(ds.FieldByName(coluna)); }

// A statement of the title's unit of work, on the session that holds it.
db::Query& PreparaNaSessao(db::Query& q, db::Database& sessao, const std::string& sql, const Binds& binds) {
    q.SetDatabase(&sessao);
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    return q;
}

constexpr int kLarguraLinhaInstrucao = 70;
// The provider refuses a charge that expires before it can be paid: at
// least one day, also for a title already overdue.
constexpr int64_t kExpiracaoMinimaPix = 86400;

}  // namespace

void RegistraTelaEdocBoleto(TelaEdoc tela, ITelaEdocBoleto* instancia) { TelaEdocSlot(tela) = instancia; }

ITelaEdocBoleto* TelaEdocRegistrada(TelaEdoc tela) { return TelaEdocSlot(tela); }

PaginaEdoc PaginaEdocExibida() {
    for (TelaEdoc t : {TelaEdoc::Gerenciador, TelaEdoc::Nativo}) {
        ITelaEdocBoleto* tela = TelaEdocSlot(t);
        if (tela && tela->Exibindo()) return tela->PaginaVisivel();
    }
    return PaginaEdoc::Outra;
}

ITelaEdocBoleto* TelaEdocComLog() {
    if (ITelaEdocBoleto* t = TelaEdocSlot(TelaEdoc::Gerenciador)) return t;
    return TelaEdocSlot(TelaEdoc::Nativo);
}

std::array<std::string, 8> LinhasInstrucaoBoleto(const std::string& observacao,
                                                 const std::vector<std::string>& instrucoes) {
    std::array<std::string, 8> linhas;
    if (!rtl::Trim(observacao).empty()) {
        std::string resto = observacao;
        std::erase_if(resto, [](char c) { return c == '\r' || c == '\n'; });
        for (std::string& linha : linhas) {
            const size_t ponto = resto.find('.');
            if (ponto == std::string::npos) break;
            linha = rtl::Copy(rtl::Trim(resto.substr(0, ponto + 1)), 1, kLarguraLinhaInstrucao);
            resto.erase(0, ponto + 1);
        }
        return linhas;
    }
    for (size_t i = 0; i < linhas.size() && i < instrucoes.size(); ++i)
        linhas[i] = rtl::Copy(instrucoes[i], 1, kLarguraLinhaInstrucao);
    return linhas;
}

bool TF_eDocImpressaoBoleto::GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel,
                                                    bool SomenteGerado) {
    std::string origem = "A";
    std::string operacao = Operacao == TOperacaoBoleto::opVisualizar ? "I" : "N";
    if (PaginaEdocExibida() == PaginaEdoc::NFSe && Operacao == TOperacaoBoleto::opVisualizar) {
        origem = "M";
        operacao = "I";
    }
    return GerarBoleto(origem, operacao, 0, rtl::Date(), std::string(), false, Enviar, SomenteLinhaDigitavel,
                       SomenteGerado);
}

void TF_eDocImpressaoBoleto::LogTitulo(const std::string& texto) {
    if (ITelaEdocBoleto* tela = TelaEdocComLog())
        tela->exibirLog(texto, ui::clRed);
    else
        ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
}

bool TF_eDocImpressaoBoleto::GerarBoleto(const std::string& Origem, const std::string& Operacao, int OpcaoValor,
                                         rtl::TDateTime DataBase, const std::string& Justificativa, bool regerar,
                                         bool Enviar, bool SomenteLinhaDigitavel, bool SomenteGerado) {
    // A failure of one title stays in the answer: a later title's success
    // never reports the run as complete.
    bool resposta = true;
    std::vector<std::string> impressao;
    bool imprimirNoFim = false;

    db::Query& q = *Q_Impressao_Boleto_Laser;
    q.Close();
    q.SQL.SetText(PaginaEdocExibida() != PaginaEdoc::Outra ? sql_boleto_avulso : sql_boleto_laser);
    AlternaTrechosSQL(q, {"CRITERIO-00", "CRITERIO-01"}, false);
    if (Origem == "A") {
        AlternaTrechosSQL(q, {"CRITERIO-01"}, true);
        q.SQL.SetText(q.SQL.Text() + " ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
    } else {
        AlternaTrechosSQL(q, {"CRITERIO-00"}, true);
        q.SQL.SetText(q.SQL.Text() + " ORDER BY t.sequencial_titulo_receber ");
    }
    q.ParamByName("DATA_BASE").SetValue(rtl::Variant(DataBase));
    q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(OpcaoValor));
    q.Open();
    if (q.IsEmpty()) Recusa("Não há boletos a serem impressos!", ui::MsgDlgType::mtError);

    // Every title needs its bank and an account before any slip is made, so
    // that a run never stops half-way for a title it could have refused first.
    for (q.First(); !q.Eof(); q.Next()) {
        if (!rtl::Trim(TextoGeracao(q, "SUPPLIER_CODIGO_AUTORIZACAO")).empty()) continue;
        if (q.FieldByName("CODIGO_BANCO").IsNull())
            Recusa(
                "O título referente a nota " + TextoGeracao(q, "nota_saida") + " não esta relacionado a nenhum banco!",
                ui::MsgDlgType::mtError);
        if (q.FieldByName("Conta_Corrente_Default").IsNull())
            Recusa("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!",
                   ui::MsgDlgType::mtError);
    }
    q.First();

    if (!DllCarregavel("PDFSplitMerge.DLL") || !DllCarregavel("pdfkit.dll")) {
        try {
            InstalaDllsPDF(false);
        } catch (const std::exception&) {
            ui::MessageDlg(
                "É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ",
                ui::MsgDlgType::mtError, ui::mbOK);
        }
    }
    Q_ParametrosFinanceiro->Close();
    LigaBinds(Q_ParametrosFinanceiro->Params, {{"CODIGO_EMPRESA", q.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    Q_ParametrosFinanceiro->Open();
    Q_Parametros->Close();
    LigaBinds(Q_Parametros->Params, {{"codigo_empresa", q.FieldByName("CODIGO_EMPRESA").AsVariant()}});
    Q_Parametros->Open();
    Q_DadosCedente->Close();
    LigaBinds(Q_DadosCedente->Params, {{"EMPRESA", q.FieldByName("EMPRESA_LOCAL").AsVariant()}});
    Q_DadosCedente->Open();

    bool incluir = false;
    bool email = false;
    for (; !q.Eof(); q.Next()) {
        const double titulo = Numero(q.FieldByName("SEQUENCIAL_TITULO_RECEBER"));
        if (TextoGeracao(q, "SITUACAO_APROVACAO") != "A" && !SomenteLinhaDigitavel)
            Recusa(
                "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não "
                "autorizada!",
                ui::MsgDlgType::mtError);

        if (Origem == "A" && Enviar && Numero(q.FieldByName("NAO_EMITE_BOLETO_FATURAMENTO")) == 1) {
            email = false;
            incluir = false;
        } else if (FEnviaBoletoApenasSeNaoExistir == 1) {
            const bool temBoleto = !ValorConsulta(
                                        "SELECT /*PRG# 9070*/ 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO"
                                        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                                        {{"SEQUENCIAL_TITULO_RECEBER", rtl::Variant(titulo)}})
                                        .IsNullOrEmpty();
            incluir = imprimirNoFim = !temBoleto;
            email = Enviar;
        } else if (FEnviaBoletoApenasSeNaoExistir == 0) {
            incluir = imprimirNoFim = true;
            email = Enviar;
        }
        if (!rtl::Trim(TextoGeracao(q, "SUPPLIER_CODIGO_AUTORIZACAO")).empty()) regerar = false;

        std::string caminho;
        bool encontrado = false;
        if (!regerar) {
            caminho = carregarBoleto(titulo);
            encontrado = !caminho.empty();
            if (Operacao == "N" && encontrado) {
                if (!GerarNotificacaoEnvioBoleto(titulo, caminho, email)) {
                    imprimirNoFim = false;
                    regerar = false;
                    resposta = false;
                }
            }
        }

        if (regerar || (!encontrado && !SomenteGerado)) {
            caminho.clear();
            if (ProduzBoleto(Origem, OpcaoValor, Justificativa, caminho)) {
                try {
                    if (Origem == "A") {
                        if (!GerarNotificacaoEnvioBoleto(titulo, email)) {
                            imprimirNoFim = false;
                            resposta = false;
                        }
                    } else {
                        GerarNotificacaoEnvioBoleto(titulo, caminho, email);
                    }
                } catch (const rtl::EAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    // The slip is stored; only its e-mail is missing.
                    LogTitulo("Não foi possível gerar a notificação do boleto do título " +
                              TextoGeracao(q, "NUMERO_TITULO") + ": " + e.what());
                    resposta = false;
                }
            } else {
                incluir = false;
                resposta = false;
            }
        } else if (SomenteGerado && caminho.empty()) {
            incluir = false;
        }

        if (incluir && !caminho.empty()) impressao.push_back(caminho);
    }

    if (imprimirNoFim && Faturamento == 0) resposta = ImprimeBoletosGerados(impressao) && resposta;
    return resposta;
}

bool TF_eDocImpressaoBoleto::ProduzBoleto(const std::string& Origem, int OpcaoValor, const std::string& Justificativa,
                                          std::string& caminho) {
    db::Query& q = *Q_Impressao_Boleto_Laser;
    const std::string numeroTitulo = TextoGeracao(q, "NUMERO_TITULO");
    Seq_Titulo = Numero(q.FieldByName("SEQUENCIAL_TITULO_RECEBER"));
    Codigo_Banco = Numero(q.FieldByName("CODIGO_BANCO"));
    Banco_Correspondente = q.FieldByName("BANCO_CORRESPONDENTE").AsVariant();
    conta_correspondente = q.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsVariant();
    const bool comCorrespondente = !Banco_Correspondente.IsNullOrEmpty();
    banco_NN = comCorrespondente ? Numero(q.FieldByName("BANCO_CORRESPONDENTE")) : Codigo_Banco;
    sequencial_conta = comCorrespondente ? Numero(q.FieldByName("SEQ_CONTA_CORRESPONDENTE"))
                                         : Numero(q.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT"));
    NumeroBoletoTitulo.clear();

    Q_ParametrosCobranca->Close();
    LigaBinds(Q_ParametrosCobranca->Params, {{"CODIGO_EMPRESA", q.FieldByName("EMPRESA_LOCAL").AsVariant()},
                                             {"SEQUENCIAL_CONTA", rtl::Variant(sequencial_conta)},
                                             {"ID_ESPECIE_COBRANCA", q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant()}});
    Q_ParametrosCobranca->Open();

    // Asked before the number is drawn: the number the title would get is
    // the one checked, so the range's last number is still issued and none
    // beyond it.
    if (VerificarFaixaNossoNumero(rtl::Variant(banco_NN), rtl::Variant(sequencial_conta))) {
        LogTitulo("A faixa de nosso-número acabou: o boleto do título " + numeroTitulo + " não foi gerado.");
        return false;
    }

    // The homologation check reads only the title row, the parameters and
    // the three texts; on divergences the slip is refused before anything
    // is numbered.
    VDivergenciaHomologacao = false;
    if (ImpressaoBoletoPelaTelaTituloReceber) {
        PreencheDadosHomologacao();
        ConfereChaveHomologacao(*this);
        if (ExisteDivergenciaHomologacao()) {
            ui::MessageDlg(
                "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!",
                ui::MsgDlgType::mtError, ui::mbOK);
            ExibeRelatorioDivergenciaHomologacao();
            VDivergenciaHomologacao = true;
            LogTitulo("O boleto do título " + numeroTitulo +
                      " não foi gerado: a parametrização homologada da conta foi alterada.");
            return false;
        }
    }

    try {
        db::Database& sessao = db::Database::Get("Data_Base");
        TransacaoComando unidade(sessao);

        db::Query numera;
        PreparaNaSessao(numera, sessao,
                        "BEGIN korva_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => "
                        ":p_sequencial_titulo_receber); END;",
                        {{"p_sequencial_titulo_receber", rtl::Variant(Seq_Titulo)}});
        numera.ExecSQL();
        db::Query numero;
        PreparaNaSessao(numero, sessao,
                        "SELECT /*PRG# 9070*/ NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER"
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                        {{"SEQUENCIAL_TITULO_RECEBER", rtl::Variant(Seq_Titulo)}});
        numero.Open();
        NumeroBoletoTitulo = numero.IsEmpty() ? std::string() : Texto(numero.Fields(0));
        numero.Close();

        // A new component for every title: nothing of the previous slip stays.
        ReiniciaBoleto();
        if (!Q_ParametrosCobranca->IsEmpty())
            gbBoleto->TipoImpressaoBoleto = static_cast<int>(Numero(Q_ParametrosCobranca->FieldByName("IMPRIME_BOLETO")));

        if (Numero(q.FieldByName("UTILIZA_COBREBEMX")) == 1) {
            if (Codigo_Banco == 104) NumeroBoletoTitulo = rtl::Copy(NumeroBoletoTitulo, 2, rtl::Length(NumeroBoletoTitulo));
            unidade.Confirma();
            ImprimeBoletoActiveX(q);
            rtl::Abort();
        }

        const std::string observacao = PreencheBoleto(q, NumeroBoletoTitulo, OpcaoValor);
        TDadosBoletoGerado dados;
        dados.LinhaDigitavel = gbBoleto->CodigoBarra()->LinhaDigitavel();
        dados.Linhas = LinhasInstrucaoBoleto(observacao, gbBoleto->Instrucoes);

        if (PreenchePix(q)) {
            gbBoleto->GerarLocationPix();
            const gbCobranca::TQrCodePIX& pix = gbBoleto->QRCodePix;
            if (rtl::Trim(pix.QrCode).empty() || rtl::Trim(pix.idLocation).empty()) {
                LogTitulo("A localização PIX do título " + numeroTitulo +
                          " não foi obtida no provedor: o boleto não foi gerado.");
                return false;
            }
            dados.QrCode = pix.QrCode;
            dados.IdLocation = pix.idLocation;
            dados.Location = pix.Location;
            dados.IdTX = pix.IdTX;
            dados.ChavePIX = gbBoleto->EmissaoQrCode.ChavePIX;
        } else {
            gbBoleto->EmissaoQrCode.Gerar = 0;
        }

        gbCobranca::TLinhas impressas;
        caminho = gbBoleto->GerarPDF("X", Origem, impressas);
        for (const std::string& linha : impressas) dados.MensagemCompleta += linha + "\r\n";
        GravaBoletoGerado(sessao, caminho, Origem, Justificativa, dados);
        unidade.Confirma();
        return true;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        caminho.clear();
        LogTitulo("Não foi possível gerar o boleto do título " + numeroTitulo + ": " + e.what());
        return false;
    }
}

bool TF_eDocImpressaoBoleto::PreenchePix(db::Dataset& linha) {
    if (Q_ParametrosCobranca->IsEmpty() || Numero(Q_ParametrosCobranca->FieldByName("QR_CODE_GERAR")) != 1) return false;
    gbCobranca::TgbTitulo& b = *gbBoleto;
    gbCobranca::TEmissaoQrCode& e = b.EmissaoQrCode;
    auto parametro = [this](const char* coluna) { return Texto(Q_ParametrosCobranca->FieldByName(coluna)); };
    auto ou = [&linha](const std::string& valor, const char* coluna) {
        return valor.empty() ? TextoGeracao(linha, coluna) : valor;
    };
    e.Gerar = 1;
    e.ChavePIX = parametro("QR_CODE_CHAVE_PIX");
    e.RecebedorNome = b.Cedente.Nome;
    e.RecebedorCEP = ou(b.Cedente.Endereco.CEP, "CEP_CEDENTE");
    e.RecebedorCidade = ou(b.Cedente.Endereco.Cidade, "CIDADE_CEDENTE");
    e.RecebedorUF = ou(b.Cedente.Endereco.Estado, "UF_CEDENTE");
    e.Ambiente = 1;
    e.TimeOut = 90000;
    e.CodigoBanco = Numero(linha.FieldByName("CODIGO_BANCO"));
    e.ClientID = parametro("QR_CODE_CLIENT_ID");
    e.ClientSecret = parametro("QR_CODE_CLIENT_SECRET");
    e.ArqChavePrivada = parametro("QR_CODE_CAMINHO_ARQ_KEY");
    e.ArqCertificado = parametro("QR_CODE_CAMINHO_CERTIFICADO");
    e.CompradorDocumento = b.Sacado.NumeroCPFCGC;
    e.CompradorNome = b.Sacado.Nome;
    e.Vencimento = b.DataVencimento;
    e.DiasPagarAposVenc = 0;
    e.ValorOriginal = b.ValorDocumento.ToDouble();
    e.ValorAbatimento = 0;
    e.MultaModaliade = 0;
    e.MultaValorPerc = 0;
    e.JurosModaliade = 0;
    e.JurosValorPerc = 0;
    e.DescontoModaliade = 0;
    e.DescontoValorPerc = 0;
    e.AlterarValor = false;
    e.TempoExpiracao = std::max(kExpiracaoMinimaPix, pix::CalcularTempoExpiracao(DataHoraServidor(), b.DataVencimento));
    e.TXID = TextoGeracao(linha, "QR_CODE_ID_TX");
    e.idLocation = TextoGeracao(linha, "QR_CODE_ID_LOCATION");
    e.Location = TextoGeracao(linha, "QR_CODE_LOCATION");
    return true;
}

void TF_eDocImpressaoBoleto::GravaBoletoGerado(db::Database& sessao, const std::string& Caminho,
                                               const std::string& Origem, const std::string& Justificativa,
                                               const TDadosBoletoGerado& dados) {
    db::Query& linha = *Q_Impressao_Boleto_Laser;
    const rtl::Variant titulo = linha.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant();
    const std::string conteudo = rtl::ReadFileBytes(Caminho);
    Binds binds = {{"SEQUENCIAL_TITULO_RECEBER", titulo},
                   {"NOME_ARQUIVO", rtl::Variant(rtl::ExtractFileName(Caminho))},
                   {"ORIGEM", rtl::Variant(Origem)},
                   {"VALOR_BOLETO", linha.FieldByName("VALOR").AsVariant()},
                   {"MENSAGEM_COMPLETA", rtl::Variant(dados.MensagemCompleta)},
                   {"JUSTIFICATIVA", rtl::Variant(Justificativa)},
                   {"QR_CODE_COPIA_COLA", rtl::Variant(dados.QrCode)},
                   {"QR_CODE_ID_LOCATION", rtl::Variant(dados.IdLocation)},
                   {"QR_CODE_LOCATION", rtl::Variant(dados.Location)},
                   {"QR_CODE_ID_TX", rtl::Variant(dados.IdTX)},
                   {"QR_CODE_CHAVE_PIX", rtl::Variant(dados.ChavePIX)}};
    std::string colunasLinhas, valoresLinhas;
    for (size_t i = 0; i < dados.Linhas.size(); ++i) {
        const std::string nome = "LINHA_INSTRUCAO_" + std::to_string(i + 1);
        colunasLinhas += nome + ", ";
        valoresLinhas += ":" + nome + ", ";
        binds.push_back({nome, rtl::Variant(dados.Linhas[i])});
    }
    db::Query insere;
    PreparaNaSessao(insere, sessao,
                    "INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                    " NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, " +
                        colunasLinhas +
                        "MENSAGEM_COMPLETA, JUSTIFICATIVA, QR_CODE_COPIA_COLA, QR_CODE_ID_LOCATION, QR_CODE_LOCATION,"
                        " QR_CODE_ID_TX, QR_CODE_CHAVE_PIX)"
                        " VALUES (KORVA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :NOME_ARQUIVO,"
                        " :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO, " +
                        valoresLinhas +
                        ":MENSAGEM_COMPLETA, :JUSTIFICATIVA, :QR_CODE_COPIA_COLA, :QR_CODE_ID_LOCATION,"
                        " :QR_CODE_LOCATION, :QR_CODE_ID_TX, :QR_CODE_CHAVE_PIX)",
                    binds);
    insere.ParamByName("BOLETO_IMPRESSO").SetAsBlob(rtl::Bytes(conteudo.begin(), conteudo.end()));
    insere.ExecSQL();

    db::Query atualiza;
    PreparaNaSessao(atualiza, sessao,
                    "UPDATE KORVA_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA_DIGITAVEL_BOLETO,"
                    " QR_CODE_COPIA_COLA = :QR_CODE_COPIA_COLA, QR_CODE_ID_LOCATION = :QR_CODE_ID_LOCATION,"
                    " QR_CODE_LOCATION = :QR_CODE_LOCATION, QR_CODE_ID_TX = :QR_CODE_ID_TX,"
                    " QR_CODE_CHAVE_PIX = :QR_CODE_CHAVE_PIX"
                    " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
                    {{"LINHA_DIGITAVEL_BOLETO", rtl::Variant(dados.LinhaDigitavel)},
                     {"QR_CODE_COPIA_COLA", rtl::Variant(dados.QrCode)},
                     {"QR_CODE_ID_LOCATION", rtl::Variant(dados.IdLocation)},
                     {"QR_CODE_LOCATION", rtl::Variant(dados.Location)},
                     {"QR_CODE_ID_TX", rtl::Variant(dados.IdTX)},
                     {"QR_CODE_CHAVE_PIX", rtl::Variant(dados.ChavePIX)},
                     {"SEQUENCIAL_TITULO_RECEBER", titulo}});
    atualiza.ExecSQL();
}

}  // namespace korva

// The receipt queue's conversation with the tax authority: the recipient's
// manifestation events on the marked keys ("Manifestação"), with the check
// of the e-document manager settings, and the forced download of one
// document's full XML from the national distribution, which the XML
// hand-over runs for the row it hands over. Every finding is a line of the
// queue's results log; every accepted event is a row of the key's history.
// The commands reach the register only through the FilaManifesto it gives;
// the two screens of the XML import's folder open through the registry of
// U_Nota_Entrada_Novo_manifesto.h.
#include "invoice/register/U_Nota_Entrada_Novo_manifesto.h"

#include <string>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "invoice/register/U_Nota_Entrada_Novo_fila_apoio.h"
#include "platform/db/query.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/servicos.h"
#include "platform/fiscal/servicos_cte.h"
#include "platform/net/http.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/grids.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/stdctrls.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

CriaManifestacaoDestinatario& FabricaManifestacao() {
    static CriaManifestacaoDestinatario fabrica;
    return fabrica;
}

CriaHistoricoManifesto& FabricaHistorico() {
    static CriaHistoricoManifesto fabrica;
    return fabrica;
}

}  // namespace

void RegistraManifestacaoDestinatario(CriaManifestacaoDestinatario cria) { FabricaManifestacao() = std::move(cria); }
void RegistraHistoricoManifesto(CriaHistoricoManifesto cria) { FabricaHistorico() = std::move(cria); }

IManifestacaoDestinatario* NovaManifestacaoDestinatario(ui::Component* owner) {
    if (!FabricaManifestacao())
        throw rtl::Exception("A manifestação do destinatário não está disponível nesta versão da biblioteca.");
    return FabricaManifestacao()(owner);
}

IHistoricoManifesto* NovoHistoricoManifesto(ui::Component* owner) {
    if (!FabricaHistorico())
        throw rtl::Exception("O histórico de manifestação não está disponível nesta versão da biblioteca.");
    return FabricaHistorico()(owner);
}

namespace {

// The screen's form goes with the command, however it ends.
struct FormularioDoComando {
    ui::Form* form;
    ~FormularioDoComando() {
        if (form) form->Free();
    }
};

// The dialog's positions (Memo1's event list) and what each one sends.
enum PosicaoEvento { evConhecimento, evConfirmacao, evDesconhecimento, evNaoRealizada, evDesacordo, evCancelaDesacordo };
struct EventoNFe {
    int tipo;             // the component's aTpEvento, also the history's code
    bool justificativa;   // Memo2 goes with it
};
const EventoNFe kEventosNFe[] = {{2, false}, {1, false}, {3, true}, {4, true}};

// Accepted answers: registered, or a duplicate of one registered before.
bool AceitoNFe(const std::string& s) { return s == "135" || s == "573"; }
bool AceitoCTe(const std::string& s) { return s == "135" || s == "631"; }

// The document model written in an access key (positions 21-22).
std::string ModeloDaChave(const std::string& chave) { return chave.size() == 44 ? chave.substr(20, 2) : ""; }

std::string TextoCampo(db::Dataset& d, const char* campo) {
    const rtl::Variant v = d.FieldByName(campo).Value();
    return v.IsNullOrEmpty() ? std::string() : rtl::Trim(v.AsString());
}

// One accepted event in the key's history. The justification typed for
// it is kept with it, so the history says why an operation was denied.
void GravaHistorico(const std::string& chave, const std::string& evento, const std::string& justificativa,
                    const std::string& retorno) {
    fila::Executa(
        "BEGIN\n"
        "  INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO\n"
        "    (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, JUSTIFICATIVA, USUARIO, WEBSERVICE_RETORNO)\n"
        "  VALUES (KORVA_NFE.SEQ_HISTORICO_MANIFESTO.NEXTVAL, :pv_chave, SYSDATE, :pv_manifesto_tipo,\n"
        "          :pv_justificativa, USER, :vv_webservice_retorno);\n"
        "END;",
        {{"pv_chave", rtl::Variant(chave)},
         {"pv_manifesto_tipo", rtl::Variant(evento)},
         {"pv_justificativa", justificativa.empty() ? rtl::Null() : rtl::Variant(rtl::LeftStr(justificativa, 255))},
         {"vv_webservice_retorno", rtl::Variant(retorno)}});
}

// The protocol of the key's last accepted disagreement, from the answer
// kept with it; empty when there is none.
std::string ProtocoloDesacordo(const std::string& chave) {
    auto q = ConsultaAberta(
        "SELECT WEBSERVICE_RETORNO FROM KORVA_NFE.HISTORICO_MANIFESTO\n"
        " WHERE ID_HISTORICO_MANIFESTO = (SELECT MAX(ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO\n"
        "                                  WHERE CHAVE_ACESSO = :chave AND EVENTO = 'X')",
        {{"chave", chave}});
    if (q->IsEmpty()) return "";
    TRetornoManager r;
    try {
        lerRetornoEvento(q->FieldByName("WEBSERVICE_RETORNO").AsString(), r);
    } catch (const std::exception&) {
        return "";
    }
    return rtl::Trim(r.protocolo);
}

// The progress bar and the cursor of a sending run, put back however it ends.
struct ProgressoEnvio {
    ProgressoEnvio(ui::ProgressBar* b, int maximo) : barra(b) {
        barra->Min = 0;
        barra->Max = maximo < 0 ? 0 : maximo;
        barra->Position = 0;
        barra->Visible = true;
    }
    ~ProgressoEnvio() { barra->Visible = false; }
    ui::ProgressBar* barra;
    ui::HourGlass cursor;
};

// The grid's display updates stop while the download works on the queue.
struct GradeSuspensa {
    explicit GradeSuspensa(ui::GridTableView* v) : view(v) { view->BeginUpdate(); }
    ~GradeSuspensa() { view->EndUpdate(); }
    ui::GridTableView* view;
};

}  // namespace

// ---------------------------------------------------------------- manifest history

void AbreHistoricoManifesto(FilaManifesto& f) {
    IHistoricoManifesto* historico = NovoHistoricoManifesto(f.dono);
    FormularioDoComando dono{&historico->Formulario()};
    db::Param& chave = historico->Historico()->ParamByName("chave");
    if (f.naAbaNotas()) {
        historico->Sincronizar()->Visible = true;
        chave.SetAsString(TextoCampo(*f.notaEntrada, "CHAVE_ACESSO_NFE"));
        historico->DefineDocumento(TextoCampo(*f.notaEntrada, "ESPECIE"),
                                   rtl::FormatFloat("0", f.empresaDoRegistro()));
    } else {
        historico->Sincronizar()->Visible = false;
        chave.SetAsString(f.importaXML->Active() && !f.importaXML->IsEmpty() ? TextoCampo(*f.importaXML, "CHAVE")
                                                                              : std::string());
    }
    historico->Historico()->Open();
    historico->Formulario().ShowModal();
}

// ---------------------------------------------------------------- manager settings

void ConectaEDocFila(FilaManifesto& f) {
    f.parametrosEDoc->Close();
    f.parametrosEDoc->Open();
    db::Query& p = *f.parametrosEDoc;
    const bool vazio = p.IsEmpty();
    auto valor = [&](const char* campo) { return vazio ? std::string() : TextoCampo(p, campo); };
    const std::string host = valor("XML_HOST"), porta = valor("XML_PORTA"), grupo = valor("XML_GRUPO"),
                      usuario = valor("XML_USUARIO"), delimitador = valor("EDOC_DELIMITADOR");
    // The password is read into memory only as long as the client needs it.
    std::string senha = valor("XML_SENHA");
    std::string cnpj = valor("CNPJ");
    if (cnpj.empty() && f.empresa->Active() && !f.empresa->IsEmpty())
        cnpj = rtl::OnlyDigits(TextoCampo(*f.empresa, "CNPJ"));

    const std::pair<const std::string*, const char*> exigidos[] = {
        {&host, "Atenção! Host não configurado!"},         {&porta, "Atenção! Porta não configurada!"},
        {&grupo, "Atenção! Grupo não configurado!"},       {&usuario, "Atenção! Usuario não configurado!"},
        {&senha, "Atenção! Senha não configurada!"},       {&delimitador, "Atenção! Delimitador não configurado!"},
    };
    bool completo = true;
    for (const auto& [texto, falta] : exigidos)
        if (texto->empty()) {
            f.linhaResultado(falta, ui::clRed);
            completo = false;
        }
    *f.delimitador = delimitador.empty() ? "|" : delimitador;
    if (!completo) {
        std::fill(senha.begin(), senha.end(), '\0');
        throw rtl::Exception("Atenção! Host não configurado para CNPJ " + cnpj);
    }

    std::string& url = *f.serverURL;
    url = rtl::LeftStr(rtl::Trim(host), 4) != "http" ? "http://" + host + ":" + porta : host + ":" + porta;
    auto http = std::make_unique<net::HttpClient>();
    http->Http10 = true;
    http->CustomHeaders = {{"Accept", "text/html, */*"}, {"encode", "true"}, {"cnpj", cnpj}, {"grupo", grupo}};
    http->SetBasicAuth(usuario, senha);
    *f.http = std::move(http);
    std::fill(senha.begin(), senha.end(), '\0');
    f.linhaResultado("Conectado no e-Doc (" + url + "). CNPJ: " + cnpj, ui::clBlack);
}

// ---------------------------------------------------------------- manifestation

namespace {

// The dialog of the running command (EnviaManifesto reads it).
IManifestacaoDestinatario* gDialogo = nullptr;

struct DialogoDoComando {
    explicit DialogoDoComando(IManifestacaoDestinatario* d) { gDialogo = d; }
    ~DialogoDoComando() { gDialogo = nullptr; }
};

}  // namespace

void ManifestaMarcadas(FilaManifesto& f) {
    ui::GridTableView* view_ImportacaoXml = f.grade;
    if (!f.importaXML->Active() || view_ImportacaoXml->ViewRowCount() == 0) return;
    if (f.contaSelecionadas() == 0) {
        f.linhaResultado("Nenhuma nota foi selecionada para Manifestar!", ui::clRed);
        return;
    }
    // "Selecionar Todos" may have marked both species: no key gets an
    // event of the other one.
    if (!f.marcasDeUmaEspecie()) return;
    ConectaEDocFila(f);

    IManifestacaoDestinatario* dialogo = NovaManifestacaoDestinatario(f.dono);
    FormularioDoComando dono{&dialogo->Formulario()};
    dialogo->Fuso()->Text = TextoCampo(*f.parametrosEDoc, "FUSO_HORARIO");
    dialogo->Chaves()->Lines.Clear();

    ui::GridColumn* marca = view_ImportacaoXml->ColumnByFieldName("CHECK");
    ui::GridColumn* colChave = view_ImportacaoXml->ColumnByFieldName("CHAVE");
    ui::GridColumn* colEspecie = view_ImportacaoXml->ColumnByFieldName("ESPECIE");
    ui::GridColumn* colDescricao = view_ImportacaoXml->ColumnByFieldName("MDEDESCRICAO");
    int contador = 0;
    std::string especie, referencia;
    bool misturada = false;
    for (const ui::ViewRow& linha : view_ImportacaoXml->ViewRows()) {
        if (linha.IsGroup || view_ImportacaoXml->DisplayText(linha.Record, marca) != "1") continue;
        ++contador;
        especie = view_ImportacaoXml->DisplayText(linha.Record, colEspecie);
        dialogo->Chaves()->Lines.Add(view_ImportacaoXml->DisplayText(linha.Record, colChave));
        if (especie != "CTE") continue;
        const std::string descricao = rtl::UpperCase(view_ImportacaoXml->DisplayText(linha.Record, colDescricao));
        if (referencia.empty()) {
            referencia = descricao;
        } else if (descricao != referencia && (referencia == "DESACORDO" || descricao == "DESACORDO")) {
            misturada = true;
        }
    }

    f.limpaResultado();
    if (contador == 0 || contador > 50) {
        f.linhaResultado("Selecione no mímino 1 chave e no máximo 50 chaves.", ui::clRed);
        return;
    }
    ui::ComboBox* eventos = dialogo->Eventos();
    if (especie != "CTE") {
        while (eventos->Items.Count() > evDesacordo) eventos->Items.Delete(eventos->Items.Count() - 1);
        eventos->ItemIndex = evConhecimento;
        eventos->Enabled = true;
    } else {
        if (misturada) {
            f.linhaResultado("As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!",
                             ui::clRed);
            return;
        }
        eventos->ItemIndex = referencia == "DESACORDO" ? evCancelaDesacordo : evDesacordo;
        eventos->Enabled = false;
    }
    DialogoDoComando emUso(dialogo);
    if (dialogo->Formulario().ShowModal() == ui::mrOk) EnviaManifestoDoDialogo(f, especie);
}

void EnviaManifestoDoDialogo(FilaManifesto& f, const std::string& Especie) {
    if (!gDialogo) return;
    IManifestacaoDestinatario& dialogo = *gDialogo;
    const auto& resultado = f.linhaResultado;
    f.limpaResultado();
    const int linhas = dialogo.Chaves()->Lines.Count();
    ProgressoEnvio progresso(f.progresso, linhas - 1);
    resultado("", ui::clPurple);
    const int posicao = dialogo.Eventos()->ItemIndex();
    const std::string texto = dialogo.Justificativa()->Text();
    const int empresa = static_cast<int>(f.empresaDoRegistro());
    const bool nfe = Especie == "NFE";

    for (int i = 0; i < linhas; ++i) {
        const std::string chave = rtl::Trim(dialogo.Chaves()->Lines[i]);
        if (chave.empty()) continue;
        f.progresso->Position = i;
        // The key must be a document of the species whose event is sent.
        if (ModeloDaChave(chave) != (nfe ? "55" : "57")) {
            resultado("A chave " + chave + " não é de " + (nfe ? "NF-e" : "CT-e") +
                                       ": o evento não foi enviado.",
                                   ui::clRed);
            continue;
        }
        if (nfe) {
            if (posicao < evConhecimento || posicao > evNaoRealizada) return;
            const EventoNFe& evento = kEventosNFe[posicao];
            const std::string justificativa = evento.justificativa ? texto : std::string();
            resultado("Chave: " + chave, ui::clBlack);
            resultado("Enviando MDe a Sefaz...", ui::clBlue);
            fila::Componente<fiscal::TspdNFe> componente(criarComponenteNFe(empresa));
            // The event's moment on the server's clock, in the zone of the company's state.
            const MomentoUF momento = momentoServidorUF(componente->UF());
            const std::string retorno = fiscal::EnviarManifestacaoDestinatario(
                *componente, evento.tipo, chave, componente->CNPJ(), justificativa, momento.dataHora, 1, momento.fuso,
                "91");
            TRetornoManager r;
            lerRetornoConsultaSituacao(retorno, r);
            const std::string linha = "Manifesto da Chave " + chave + " - " + r.descricaoSituacao + "!";
            if (AceitoNFe(r.situacao)) {
                GravaHistorico(chave, std::to_string(evento.tipo), justificativa, retorno);
                resultado(linha, ui::clGreen);
            } else {
                resultado(linha, ui::clRed);
            }
        } else if (Especie == "CTE" && (posicao == evDesacordo || posicao == evCancelaDesacordo)) {
            fila::Componente<fiscal::TspdCTe> componente(criarComponenteCTe(empresa, 0));
            const std::string momento = momentoServidorUF(componente->UF()).Completo();
            std::string retorno;
            if (posicao == evDesacordo) {
                retorno = fiscal::EnviarDesacordo(*componente, chave, momento, texto, "01");
            } else {
                // The cancellation names the disagreement it undoes.
                const std::string protocolo = ProtocoloDesacordo(chave);
                if (protocolo.empty()) {
                    resultado("Chave " + chave +
                                               " sem protocolo de Desacordo registrado: o cancelamento não foi"
                                               " enviado.",
                                           ui::clRed);
                    continue;
                }
                retorno = fiscal::CancelarDesacordo(*componente, chave, protocolo, momento, "01");
            }
            TRetornoManager r;
            lerRetornoEvento(retorno, r);
            const std::string linha = "Manifesto da Chave " + chave + " - " + r.descricaoSituacao + "!";
            if (AceitoCTe(r.situacao)) {
                GravaHistorico(chave, posicao == evDesacordo ? "X" : "CX", texto, retorno);
                resultado(linha, ui::clGreen);
            } else {
                resultado(linha, ui::clRed);
            }
        }
    }
}

// ---------------------------------------------------------------- forced download

namespace {

const char* const kIndisponivel =
    "Indisponibilidade na consulta com a Sefaz, aguarde e tente novamente mais tarde.";
const char* const kResumo =
    "Xml completo ainda não disponível, caso a chave não possua um manifesto de ciência execute-o novamente e "
    "aguarde até a Sefaz disponibilizar o arquivo completo.";

}  // namespace

std::string EsquemaUltimoDocZip(const std::string& resposta, const char* prefixo, const char* espaco) {
    xml::Document doc;
    try {
        doc = xml::Document::Parse(resposta);
    } catch (const xml::EXmlError&) {
        return "";
    }
    std::string esquema;
    for (const xml::Node& n : doc.Select(std::string("//") + prefixo + ":docZip", {{prefixo, espaco}}))
        esquema = n.Attribute("schema");
    return esquema;
}

namespace {

enum class Desfecho { Completo, Resumo, Nada };

}  // namespace

void ForcaDownloadXML(FilaManifesto& f, ui::Component* Sender) {
    db::Query* Q_ImportaXML = f.importaXML;
    db::Query* qryImportaXMLValidaArquivo = f.validaArquivo;
    db::Query* Q_VerificaXML = f.verificaXML;
    const auto& resultado = f.linhaResultado;
    if (!Q_ImportaXML->Active() || Q_ImportaXML->IsEmpty()) return;
    const std::string chave = TextoCampo(*Q_ImportaXML, "CHAVE");
    const std::string especie = TextoCampo(*Q_ImportaXML, "ESPECIE");
    const rtl::Variant idRetorno = Q_ImportaXML->FieldByName("ID_MDECONSULTARETORNO").Value();
    const std::string nsu = TextoCampo(*Q_ImportaXML, "NSU_COMPLETO");

    // A stored row whose text is empty goes, so a full download can store a fresh one.
    if (qryImportaXMLValidaArquivo->SQL.Text().empty())
        qryImportaXMLValidaArquivo->SQL.SetText(
            "SELECT id_xmlnfe, CASE WHEN arquivo_xml IS NULL THEN 'N' ELSE 'S' END tem_arquivo\n"
            "  FROM korva_fis.mde_xmlnfe WHERE chave = :chave");
    // The hand-over opens it for its key; run on its own, the command opens
    // it for the current row and closes it again.
    const bool abertaPeloChamador = qryImportaXMLValidaArquivo->Active();
    if (!abertaPeloChamador) {
        qryImportaXMLValidaArquivo->ParamByName("chave").SetAsString(chave);
        qryImportaXMLValidaArquivo->Open();
    }
    if (!qryImportaXMLValidaArquivo->IsEmpty() && TextoCampo(*qryImportaXMLValidaArquivo, "TEM_ARQUIVO") == "N")
        fila::Executa("DELETE FROM korva_fis.mde_xmlnfe WHERE id_xmlnfe = :id_xmlnfe",
                      {{"id_xmlnfe", qryImportaXMLValidaArquivo->FieldByName("ID_XMLNFE").Value()}});
    if (!abertaPeloChamador) qryImportaXMLValidaArquivo->Close();

    GradeSuspensa suspensa(f.grade);
    const int empresa = static_cast<int>(f.empresaDoRegistro());
    const std::string cnpj = rtl::OnlyDigits(TextoCampo(*f.empresa, "CNPJ"));
    const bool nfe = especie == "NFE", cte = especie == "CTE";
    Desfecho desfecho = Desfecho::Nada;

    // One species' way through the distribution answer: its kind, and the
    // stored XML and the row's flags by it.
    auto baixa = [&](const std::string& resposta) {
        TRetornoManager r;
        lerRetornoResumoNFe(resposta, r);
        const std::string esquema = nfe ? EsquemaUltimoDocZip(resposta, "nfe", xml::kNFeNamespace)
                                        : EsquemaUltimoDocZip(resposta, "cte", xml::kCTeNamespace);
        if (r.situacao == "138" && rtl::Pos(nfe ? "procNFe" : "procCTe", esquema) > 0) {
            const std::string documento = fiscal::DescompactarXMLZip(lerDocZipDistribuicao(resposta), chave);
            fila::Transacao transacao(db::Database::Get("Data_Base"));
            db::Query insere("Data_Base");
            insere.SQL.SetText(
                "INSERT INTO korva_fis.mde_xmlnfe (id_xmlnfe, chave, id_mdeconsultaretorno, tipo_consulta,"
                " arquivo_xml)\n"
                "VALUES (KORVA_FIS.sq_xmlnfe.NEXTVAL, :chave, :id_mdeconsultaretorno, :tipo_consulta, :arquivo_xml)");
            insere.ParamByName("chave").SetAsString(chave);
            insere.ParamByName("id_mdeconsultaretorno").SetAsFloat(idRetorno.AsFloat());
            insere.ParamByName("tipo_consulta").SetAsString(rtl::UpperCase(especie));
            insere.ParamByName("arquivo_xml").SetAsMemo(documento);
            insere.ExecSQL();
            fila::Executa(std::string("UPDATE korva_fis.mde_consultaretorno\n"
                                      "   SET cienciaoperacao_confirmada = 'S', xml_download = 'S', xml_exportado = 'S'") +
                              (nfe ? ",\n       webservice_retorno = 'Download NFe gerado a partir da importação'" : "") +
                              "\n"
                              " WHERE id_mdeconsultaretorno = :id",
                          {{"id", idRetorno}});
            transacao.Confirma();
            resultado(std::string(nfe ? "Download da NFe" : "Download da CTe") + especie + " concluído.",
                                   ui::clGreen);
            desfecho = Desfecho::Completo;
        } else if (rtl::Pos(nfe ? "resNFe" : "resCTe", esquema) > 0) {
            resultado(kResumo, ui::clBlue);
            fila::Transacao transacao(db::Database::Get("Data_Base"));
            Q_VerificaXML->Close();
            Q_VerificaXML->SQL.SetText(
                "select xmlnfe.id_xmlnfe from korva_fis.mde_xmlnfe xmlnfe where xmlnfe.chave = :chave");
            Q_VerificaXML->ParamByName("chave").SetAsString(chave);
            Q_VerificaXML->Open();
            if (!Q_VerificaXML->IsEmpty())
                fila::Executa("DELETE FROM korva_fis.mde_xmlnfe WHERE id_xmlnfe = :id_xmlnfe",
                              {{"id_xmlnfe", Q_VerificaXML->FieldByName("ID_XMLNFE").Value()}});
            Q_VerificaXML->Close();
            fila::Executa("UPDATE korva_fis.mde_consultaretorno\n"
                          "   SET cienciaoperacao_confirmada = 'N', xml_download = 'N', xml_exportado = 'N',\n"
                          "       webservice_retorno = 'XML Resumo'\n"
                          " WHERE id_mdeconsultaretorno = :id",
                          {{"id", idRetorno}});
            transacao.Confirma();
            *f.aborta = true;
            desfecho = Desfecho::Resumo;
        }
    };

    if (nfe) {
        fila::Componente<fiscal::TspdNFe> componente(criarComponenteNFe(empresa));
        const std::string codigoUF = f.codigoOrgaoSefaz(componente->UF());
        resultado("Executando download da NFe.", ui::clBlack);
        try {
            baixa(fiscal::ConsultarDistribuicaoDFeChave(*componente, codigoUF, cnpj, chave));
        } catch (const std::exception&) {
            resultado(kIndisponivel, ui::clRed);
            throw;
        }
    } else if (cte) {
        fila::Componente<fiscal::TspdCTe> componente(criarComponenteCTe(empresa, 0));
        const std::string codigoUF = f.codigoOrgaoSefaz(componente->UF());
        resultado("Executando download da CTe.", ui::clBlack);
        try {
            baixa(fiscal::ConsultarDistribuicaoDFe(*componente, codigoUF, cnpj, nsu, fiscal::nkEspecifico));
        } catch (const std::exception&) {
            // The hand-over goes on with whatever XML the key has.
            resultado(kIndisponivel, ui::clRed);
        }
    }

    if (desfecho != Desfecho::Resumo) f.localiza(Sender);
    if (Q_ImportaXML->Active()) Q_ImportaXML->Locate("CHAVE", rtl::Variant(chave));
}

}  // namespace korva

// The receipt queue's commands as a clerk uses them: the row colours and the
// strike-through of documents that are not authorised, the marks and the
// species rule, the ignore marks, the manual import of NF-e and CT-e files
// with its exact log lines (and the documents it does not take as
// authorised), and the DANFE/DACTE export into a folder or a zip archive.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "frame/U_KORVA.h"
#include "platform/rtl/paths.h"
#include "platform/zip/zip.h"
#include "support/documentos.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

namespace fs = std::filesystem;

const std::string kCnpjEmpresa = "11222333000181";  // company 1, "11.222.333/0001-81"
const std::string kChaveNFe = "26180875335849000115550010000016871192213331";
const std::string kChaveNFe2 = "41170706117473000150550010000463202612756525";
const std::string kChaveCTe = "43120178408960000182570010000000041000000047";
const std::string kNFePublicada = "xml/nfe/26180875335849000115550010000016871192213331-nfe.xml";

class ComandosFila : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        Executa("DELETE FROM KORVA_FIS.MDE_CONSULTARETORNO");
        Executa("DELETE FROM KORVA_FIS.MDE_XMLNFE");
        Executa("DELETE FROM KORVA_NFE.HISTORICO_MANIFESTO");
        std::string modelo = (fs::temp_directory_path() / "korva-fila-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        // Files handed to the desktop go to a program that only notes them.
        fs::create_directories(pasta / "bin");
        std::ofstream(pasta / "bin" / "xdg-open") << "#!/bin/sh\necho \"$1\" >> \"" << (pasta / "abertos.txt").string()
                                                  << "\"\n";
        fs::permissions(pasta / "bin" / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        caminhoAnterior = path ? path : "";
        setenv("PATH", ((pasta / "bin").string() + ":" + caminhoAnterior).c_str(), 1);
        ASSERT_NE(Abre(), nullptr);
        ui::Application->UserAct(registro->pgPrincipal,
                                 [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
        // The samples were issued years ago: the clerk widens the emission period.
        registro->cxDataInicial->Date = rtl::EncodeDate(2010, 1, 1);
    }

    void TearDown() override {
        RegistroTeste::TearDown();
        setenv("PATH", caminhoAnterior.c_str(), 1);
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // A queue row as the distribution process leaves it.
    void Documento(int id, const std::string& chave, const std::string& especie = "NFE",
                   const std::string& situacao = "AUTORIZADA", const std::string& ciencia = "N",
                   const std::string& xml = "N", const std::string& origem = "A") {
        Executa("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, SERIE,"
                " DHEMI, TIPO_CONSULTA, SITUACAO_NFE, CNPJ_EMITENTE, NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA,"
                " XML_DOWNLOAD, ORIGEM_XML, IGNORAR_IMPORTACAO)"
                " VALUES (:id, 1, :chave, :id, '1', TRUNC(SYSDATE), :especie, :situacao, '45987321000106',"
                " 'EMITENTE ' || :id, :ciencia, :xml, :origem, 0)",
                {{"id", rtl::Variant(id)},
                 {"chave", rtl::Variant(chave)},
                 {"especie", rtl::Variant(especie)},
                 {"situacao", rtl::Variant(situacao)},
                 {"ciencia", rtl::Variant(ciencia)},
                 {"xml", rtl::Variant(xml)},
                 {"origem", rtl::Variant(origem)}});
    }

    void Evento(int id, const std::string& chave, const std::string& evento) {
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
                " VALUES (:id, :chave, :evento, SYSDATE)",
                {{"id", rtl::Variant(id)}, {"chave", rtl::Variant(chave)}, {"evento", rtl::Variant(evento)}});
    }

    void Localiza() { ui::Application->UserClick(registro->btnLocaliza); }

    // The view row of a key, -1 when the queue does not show it.
    int Linha(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        for (int i = 0; i < v->ViewRowCount(); ++i)
            if (v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("CHAVE")) == chave) return i;
        return -1;
    }

    void Marca(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        const int linha = Linha(chave);
        ASSERT_GE(linha, 0) << chave;
        ui::Application->UserAct(registro->grd_ImportacaoXml,
                                 [&] { v->ToggleCheck(linha, v->ColumnByFieldName("CHECK")); });
    }

    int Marcada(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        return v->Value(v->ViewRows()[Linha(chave)].Record, v->ColumnByFieldName("CHECK")).AsInteger();
    }

    // The rows marked, as the dataset holds them.
    int Marcadas() {
        db::Query* q = registro->Q_ImportaXML;
        int n = 0;
        for (int i = 0; i < q->RecordCount(); ++i) n += q->ValueAt(i, q->FieldByName("CHECK")).AsInteger() == 1;
        return n;
    }

    std::vector<std::string> Log() {
        std::vector<std::string> r;
        for (const ui::ColorLog::Line& l : registro->redtResultado->AllLines()) r.push_back(l.Text);
        return r;
    }

    ui::TColor CorDaLinha(const std::string& chave) {
        const ui::ColorLog::Line* achada = nullptr;
        for (const ui::ColorLog::Line& l : registro->redtResultado->AllLines())
            if (l.Text.find(chave) != std::string::npos) achada = &l;
        return achada ? achada->Color : ui::clNone;
    }

    // A file of the test's folder.
    std::string Arquivo(const std::string& nome, const std::string& conteudo) {
        const fs::path p = pasta / nome;
        std::ofstream(p, std::ios::binary) << conteudo;
        return p.string();
    }

    // The published NF-e addressed to the company and signed again as it then stands.
    static std::string NFeParaEmpresa(const std::string& arquivo, const std::string& destinatario) {
        return teste::NFeReassinada(
            teste::Troca(teste::Dado(arquivo), "<CNPJ>" + destinatario + "</CNPJ>", "<CNPJ>" + kCnpjEmpresa + "</CNPJ>"));
    }
    static std::string NFe() { return NFeParaEmpresa(kNFePublicada, "37148260000119"); }
    static std::string NFe2() {
        return NFeParaEmpresa("xml/nfe/41170706117473000150550010000463202612756525-procNFe.xml", "27373722000148");
    }
    // The published CT-e with the company as its sender, the taker (toma 0).
    static std::string CTe(const teste::ProtocoloTeste& p = {}) {
        return teste::CteProcessado(
            teste::Troca(teste::Dado("fiscal/cte/43120178408960000182570010000000041000000047-cte.xml"),
                         "<rem>\n      <CNPJ>78408960000182</CNPJ>", "<rem>\n      <CNPJ>" + kCnpjEmpresa + "</CNPJ>"),
            p);
    }

    void Importa(const std::vector<std::string>& arquivos) {
        runner->AnswerFile("", arquivos);
        ui::Application->UserClick(registro->btnImportarManual);
    }

    std::string Coluna(const std::string& coluna, const std::string& chave) {
        return Valor("SELECT " + coluna + " FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = '" + chave + "'");
    }

    fs::path pasta;
    std::string caminhoAnterior;
};

TEST_F(ComandosFila, RowColoursFollowTheRulesAndWhatIsNotAuthorisedIsStruckThrough) {
    struct Caso {
        const char* nome;
        std::string evento, ciencia, xml, origem, situacao;
        ui::TColor cor;
        ui::FontStyles estilo;
    };
    const ui::TColor roxo = (222 << 16) | (48 << 8) | 162;
    const Caso casos[] = {
        {"pending", "", "N", "N", "A", "AUTORIZADA", ui::clRed, 0},
        {"acknowledged", "2", "S", "N", "A", "AUTORIZADA", ui::clFuchsia, 0},
        {"acknowledged, two letters", "CC", "S", "N", "A", "AUTORIZADA", ui::clFuchsia, 0},
        {"confirmed", "1", "S", "N", "A", "AUTORIZADA", ui::clGreen, 0},
        // "CO" shows "Sim", so the confirmation rule never holds for it.
        {"confirmed, two letters", "CO", "S", "N", "A", "AUTORIZADA", ui::clBlack, 0},
        {"operation unknown", "3", "S", "N", "A", "AUTORIZADA", ui::clBlack, 0},
        {"operation not performed", "OR", "S", "N", "A", "AUTORIZADA", ui::clBlack, 0},
        {"XML downloaded", "2", "S", "S", "A", "AUTORIZADA", ui::clBlue, 0},
        {"XML imported by hand", "", "S", "S", "M", "AUTORIZADA", roxo, 0},
        {"manifested, no acknowledgement", "2", "N", "N", "A", "AUTORIZADA", ui::clRed, 0},
        {"cancelled, whatever the rest", "1", "S", "S", "M", "CANCELADA", ui::clBlack, ui::fsStrikeOut},
        {"signature that does not verify", "", "S", "S", "M", "ASSINATURA INVÁLIDA", ui::clBlack, ui::fsStrikeOut},
    };
    int id = 1;
    for (const Caso& c : casos) {
        const std::string chave = "4226114598732100010655001000009" + std::to_string(100 + id) + "1000099015";
        Documento(id, chave, "NFE", c.situacao, c.ciencia, c.xml, c.origem);
        if (!c.evento.empty()) {
            Evento(id * 10, chave, "4");  // an older event: only the last one counts
            Evento(id * 10 + 1, chave, c.evento);
        }
        ++id;
    }
    Localiza();
    ui::GridBandedTableView* v = registro->view_ImportacaoXml;
    id = 1;
    for (const Caso& c : casos) {
        const std::string chave = "4226114598732100010655001000009" + std::to_string(100 + id) + "1000099015";
        ++id;
        const int linha = Linha(chave);
        ASSERT_GE(linha, 0) << c.nome;
        // Away from the selected row, which is drawn white on navy.
        v->SetFocusedRecord(v->ViewRows()[(linha + 1) % v->ViewRowCount()].Record);
        ui::CellPaint p = v->PaintCell(linha, v->ColumnByFieldName("NNF"));
        EXPECT_EQ(p.FontColor, c.cor) << c.nome;
        EXPECT_EQ(p.FontStyle, c.estilo) << c.nome;
    }
    ui::GridColumn* mde = v->ColumnByFieldName("MDEDESCRICAO");
    EXPECT_EQ(v->CellHint(0, mde), "Clique aqui para visualizar os Detalhes da Manifestação");
    EXPECT_TRUE(v->CellShowsButtons(Linha("4226114598732100010655001000009102" "1000099015"), mde));
    EXPECT_FALSE(v->CellShowsButtons(Linha("4226114598732100010655001000009101" "1000099015"), mde));
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(ComandosFila, MarkingACteAfterAnNfeIsTakenBackAndTheCommandsCheckTheSpeciesToo) {
    Documento(1, kChaveNFe, "NFE", "AUTORIZADA", "S", "S");
    Documento(2, kChaveCTe, "CTE", "AUTORIZADA", "S", "S");
    Documento(3, kChaveNFe2, "NFE", "AUTORIZADA", "S", "S");
    Localiza();
    Marca(kChaveNFe);
    Marca(kChaveNFe2);
    Marca(kChaveCTe);
    EXPECT_EQ(Marcada(kChaveCTe), 0);
    EXPECT_EQ(Marcada(kChaveNFe), 1);
    ASSERT_EQ(Log(), std::vector<std::string>{"Não é permitido selecionar NF-e e CTe simultaneamente!"});
    EXPECT_EQ(registro->redtResultado->Lines(0).Color, ui::clRed);
    EXPECT_EQ(Marcadas(), 2);

    // "Inverter Seleção" and "Selecionar Todos" walk past the rule ...
    ui::Application->UserClick(registro->b_InverterSelecao);
    EXPECT_EQ(Marcada(kChaveCTe), 1);
    EXPECT_EQ(Marcada(kChaveNFe), 0);
    ui::Application->UserClick(registro->b_SelecionarTodos);
    EXPECT_EQ(Marcadas(), 3);
    // ... so the export refuses mixed marks itself, before asking anything.
    ui::Application->UserClick(registro->btnArquivoRTM);
    EXPECT_EQ(Log().back(), "Não é permitido selecionar NF-e e CTe simultaneamente!");
    EXPECT_EQ(runner->PendingScripts(), 0);
    ui::Application->UserClick(registro->b_DesmarcarTodos);
    EXPECT_EQ(Marcadas(), 0);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(ComandosFila, IgnoringADocumentMovesItToTheIgnoredViewAndBack) {
    Documento(1, kChaveNFe);
    Documento(2, kChaveNFe2);
    Localiza();
    ASSERT_TRUE(registro->Q_ImportaXML->Locate("CHAVE", rtl::Variant(kChaveNFe)));
    // No: nothing changes.
    runner->Answer("Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?", ui::mrNo);
    ui::Application->UserClick(registro->btnIgnorarImportacao);
    EXPECT_EQ(Coluna("IGNORAR_IMPORTACAO", kChaveNFe), "0");
    runner->Answer("Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?", ui::mrYes);
    ui::Application->UserClick(registro->btnIgnorarImportacao);
    EXPECT_EQ(Coluna("IGNORAR_IMPORTACAO", kChaveNFe), "1");
    EXPECT_EQ(Linha(kChaveNFe), -1);
    EXPECT_GE(Linha(kChaveNFe2), 0);

    ui::Application->UserClick(registro->cbExibiDocumentosImportacaoXmllgnorada);
    EXPECT_FALSE(registro->btnIgnorarImportacao->Visible());
    EXPECT_TRUE(registro->btnDesfazerIgnorarImportacao->Visible());
    ASSERT_EQ(registro->Q_ImportaXML->RecordCount(), 1);
    runner->Answer("Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?", ui::mrYes);
    ui::Application->UserClick(registro->btnDesfazerIgnorarImportacao);
    EXPECT_EQ(Coluna("IGNORAR_IMPORTACAO", kChaveNFe), "0");
    EXPECT_EQ(registro->Q_ImportaXML->RecordCount(), 0);
    ui::Application->UserClick(registro->cbExibiDocumentosImportacaoXmllgnorada);
    EXPECT_TRUE(registro->btnIgnorarImportacao->Visible());
    EXPECT_GE(Linha(kChaveNFe), 0);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(ComandosFila, ManualImportStoresRealNfeAndCteAndRefusesWithTheExactRedLines) {
    const std::string nfe = Arquivo("nfe.xml", NFe());
    const std::string cte = Arquivo("cte.xml", CTe());
    // Addressed to someone else, and to a person (CPF): no participant of ours.
    const std::string outro = Arquivo("outro.xml", teste::Dado(kNFePublicada));
    const std::string pessoa =
        Arquivo("cpf.xml", teste::Dado("xml/nfe/35180834128745000152550010000474281920007498-nfe.xml"));
    // A CT-e the company sent but whose taker is another one, given apart (toma4).
    const std::string toma4 =
        Arquivo("toma4.xml", teste::Troca(CTe(), "<toma3>\n        <toma>0</toma>\n      </toma3>",
                                          "<toma4><toma>4</toma><CNPJ>99888777000166</CNPJ><xNome>OUTRO</xNome></toma4>"));
    // A key that already has an incoming invoice, in the other company.
    NotaTeste lancada = Nota(9301, 801);
    lancada.empresa = 2;
    lancada.chave = kChaveNFe2;
    NovaNota(lancada);
    const std::string jaLancada = Arquivo("lancada.xml", NFe2());

    Importa({nfe, cte, outro, pessoa, toma4, jaLancada, nfe});
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    const std::vector<std::string> esperado = {
        "Importada a chave " + kChaveNFe + "com sucesso",
        "Importada a chave " + kChaveCTe + "com sucesso",
        "Não é permitido importar a chave 26180875335849000115550010000016871192213331 Tomador diferente da empresa "
        "selecionada",
        "Não é permitido importar a chave 35180834128745000152550010000474281920007498 Tomador diferente da empresa "
        "selecionada",
        "Não é permitido importar a chave " + kChaveCTe + " Tomador diferente da empresa selecionada",
        "Não é permitido importar a chave " + kChaveNFe2 + ", pois já possui uma nota de entrada",
        "Não é permitido importar a chave " + kChaveNFe + " já possui download",
    };
    // The search after the import keeps the lines.
    EXPECT_EQ(Log(), esperado) << registro->redtResultado->Text();
    const std::vector<ui::TColor> cores = {ui::clGreen, ui::clGreen, ui::clRed, ui::clRed,
                                           ui::clRed,   ui::clRed,   ui::clRed};
    for (size_t i = 0; i < cores.size() && i < Log().size(); ++i)
        EXPECT_EQ(registro->redtResultado->Lines(static_cast<int>(i)).Color, cores[i]) << i;

    // Each stored with its whole text, as the queue shows it.
    struct Guardado {
        std::string chave, especie, arquivo;
    };
    for (const Guardado& g : {Guardado{kChaveNFe, "NFE", nfe}, Guardado{kChaveCTe, "CTE", cte}}) {
        EXPECT_EQ(Coluna("ORIGEM_XML", g.chave), "M");
        EXPECT_EQ(Coluna("TIPO_CONSULTA", g.chave), g.especie);
        EXPECT_EQ(Coluna("SITUACAO_NFE", g.chave), "AUTORIZADA");
        EXPECT_EQ(Coluna("NSU", g.chave), "99999");
        EXPECT_EQ(Coluna("XML_DOWNLOAD", g.chave) + Coluna("CIENCIAOPERACAO_CONFIRMADA", g.chave), "SS");
        EXPECT_EQ(Coluna("CODIGO_EMPRESA", g.chave), "1");
        EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE = '" + g.chave + "'"),
                  rtl::ReadFileBytes(g.arquivo));
        EXPECT_GE(Linha(g.chave), 0);
    }
    EXPECT_EQ(Coluna("VALOR_TOTAL", kChaveCTe), "2300");
    EXPECT_EQ(Coluna("NNF", kChaveNFe), "1687");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO"), "2");
}

TEST_F(ComandosFila, AFileWhoseSignatureOrProtocolDoesNotHoldIsNotTakenAsAuthorised) {
    // The published sample, addressed to the company: indented after signing,
    // its signature no longer verifies.
    teste::ProtocoloTeste denegado;
    denegado.cStat = "110";
    denegado.xMotivo = "Uso Denegado";
    const std::string alterada =
        Arquivo("alterada.xml", teste::Troca(teste::Dado(kNFePublicada), "<CNPJ>37148260000119</CNPJ>",
                                             "<CNPJ>" + kCnpjEmpresa + "</CNPJ>"));
    Importa({alterada});
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(Coluna("SITUACAO_NFE", kChaveNFe), "ASSINATURA INVÁLIDA");
    EXPECT_EQ(Coluna("ORIGEM_XML", kChaveNFe), "M");
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0], "Importada a chave " + kChaveNFe + "com sucesso");
    EXPECT_EQ(registro->redtResultado->Lines(1).Color, ui::clRed);
    EXPECT_NE(Log()[1].find("ASSINATURA INVÁLIDA"), std::string::npos) << Log()[1];
    // Marked, it does not count as authorised: nothing can be exported or handed over.
    Marca(kChaveNFe);
    EXPECT_EQ(Marcadas(), 1);
    ui::Application->UserClick(registro->btnArquivoRTM);
    EXPECT_EQ(Log().back(), "Nenhuma nota foi selecionada para gerar a entrada!");

    // A CT-e the authority denied is kept as not authorised.
    Importa({Arquivo("denegado.xml", CTe(denegado))});
    EXPECT_EQ(Coluna("SITUACAO_NFE", kChaveCTe), "NÃO AUTORIZADA");
    EXPECT_NE(Coluna("WEBSERVICE_RETORNO", kChaveCTe).find("110 - Uso Denegado"), std::string::npos);

    // Without the protocol there is no key to read: a message, nothing stored.
    const std::string nfe = NFe();
    const std::string semProtocolo = nfe.substr(0, nfe.find("<protNFe")) + "</nfeProc>";
    Executa("DELETE FROM KORVA_FIS.MDE_CONSULTARETORNO");
    Executa("DELETE FROM KORVA_FIS.MDE_XMLNFE");
    runner->ClearRecord();
    Importa({Arquivo("sem-protocolo.xml", semProtocolo), Arquivo("nao-e-xml.xml", "isto não é um XML")});
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Erro ao encontrar a estrutura do XML. Nao tem os dados de Aprovação <protNFe>",
                                        "Erro ao encontrar a estrutura do XML."}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO"), "0");
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(ComandosFila, AKeyTheQueueListsWithoutXmlGetsTheFileAndAFailureLeavesNothingHalfStored) {
    Documento(7, kChaveNFe, "NFE", "AUTORIZADA", "N", "N", "A");
    Localiza();
    Importa({Arquivo("nfe.xml", NFe())});
    EXPECT_EQ(Log(), std::vector<std::string>{"Importada a chave " + kChaveNFe + " com retorno DFe com sucesso"});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO"), "1");
    EXPECT_EQ(Coluna("ORIGEM_XML", kChaveNFe) + Coluna("XML_DOWNLOAD", kChaveNFe), "MS");
    EXPECT_EQ(Valor("SELECT ID_MDECONSULTARETORNO FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE = '" + kChaveNFe + "'"), "7");

    // The stored-XML sequence gone: the queue row written before it goes too.
    Executa("DROP SEQUENCE KORVA_FIS.SQ_XMLNFE");
    Importa({Arquivo("cte.xml", CTe())});
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_NE(falhas[0].find("Erro ao criar a sequence: "), std::string::npos) << falhas[0];
    EXPECT_EQ(Coluna("ID_MDECONSULTARETORNO", kChaveCTe), "");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE"), "1");
}

TEST_F(ComandosFila, DanfeExportPacksSeveralDocumentsAndNeverOverwritesAnEarlierArchive) {
    // Two NF-e and a cancelled one, all with their XML.
    Importa({Arquivo("a.xml", NFe()), Arquivo("b.xml", NFe2())});
    Documento(9, "42261121456789000130550010000008101000008104", "NFE", "CANCELADA", "S", "S");
    Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)"
            " VALUES (99, '42261121456789000130550010000008101000008104', 9, 'NFE', :xml)",
            {{"xml", rtl::Variant(NFe())}});
    Localiza();
    ui::Application->UserClick(registro->b_SelecionarTodos);
    ASSERT_EQ(Marcadas(), 3);
    const fs::path destino = pasta / "exportados";
    fs::create_directories(destino);

    for (int vez = 1; vez <= 2; ++vez) {
        runner->AnswerFile("", {destino.string()});
        runner->Answer("Danfe/Dactes(s) exportado(s) com sucesso!", ui::mrOk);
        ui::Application->UserClick(registro->btnArquivoRTM);
        ASSERT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_EQ(runner->PendingScripts(), 0);
    }
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(destino)) arquivos.push_back(e.path());
    ASSERT_EQ(arquivos.size(), 2u);
    for (const fs::path& a : arquivos) {
        EXPECT_EQ(a.filename().string().rfind("ArquivosCompactados - ", 0), 0u) << a;
        EXPECT_EQ(a.extension(), ".zip");
        zipx::ZipReader zip(a);
        // Only the authorised documents are counted and written.
        ASSERT_EQ(zip.Entries().size(), 2u);
        for (const std::string& chave : {kChaveNFe, kChaveNFe2}) {
            ASSERT_TRUE(zip.Contains(chave + "-NFE.pdf")) << chave;
            EXPECT_EQ(zip.ReadText(chave + "-NFE.pdf").substr(0, 5), "%PDF-");
        }
    }
    EXPECT_NE(CorDaLinha("ArquivosCompactados"), ui::clNone);
    // The scratch key list is empty again.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 25"), "0");
}

TEST_F(ComandosFila, OneAuthorisedDocumentIsWrittenToTheChosenFolderADacteLikewise) {
    Importa({Arquivo("cte.xml", CTe())});
    Documento(9, "42261121456789000130550010000008101000008104", "CTE", "CANCELADA", "S", "S");
    Localiza();
    ui::Application->UserClick(registro->b_SelecionarTodos);
    ASSERT_EQ(Marcadas(), 2);
    const fs::path destino = pasta / "um";
    fs::create_directories(destino);
    runner->AnswerFile("", {destino.string()});
    // The one document is also opened, as a merged copy of the temporary folder.
    std::vector<std::string> abertos;
    korva::ExecutorArquivo anterior = korva::DefineExecutorArquivo(
        [&](const std::string& verbo, const std::string& arquivo) { abertos.push_back(verbo + " " + arquivo); });
    ui::Application->UserClick(registro->btnArquivoRTM);
    korva::DefineExecutorArquivo(std::move(anterior));
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].rfind("open " + rtl::TempFolder() + "Danfe", 0), 0u) << abertos[0];
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(destino)) nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes, std::vector<std::string>{kChaveCTe + "-CTE.pdf"});
    EXPECT_EQ(rtl::ReadFileBytes((destino / (kChaveCTe + "-CTE.pdf")).string()).substr(0, 5), "%PDF-");

    // A cancelled folder choice writes nothing.
    runner->AnswerFile("", {});
    fs::remove(destino / (kChaveCTe + "-CTE.pdf"));
    ui::Application->UserClick(registro->btnArquivoRTM);
    EXPECT_TRUE(fs::is_empty(destino));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 25"), "0");
}

TEST_F(ComandosFila, ADocumentThatCannotBePrintedEndsTheExportWithTheError) {
    Importa({Arquivo("a.xml", NFe()), Arquivo("b.xml", NFe2())});
    Executa("UPDATE KORVA_FIS.MDE_XMLNFE SET ARQUIVO_XML = '<nfeProc/>' WHERE CHAVE = '" + kChaveNFe2 + "'");
    Localiza();
    ui::Application->UserClick(registro->b_SelecionarTodos);
    runner->AnswerFile("", {pasta.string()});
    ui::Application->UserClick(registro->btnArquivoRTM);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0].rfind(" Falha ao obter a DANFE/DACTE da NFe/CTe!\r", 0), 0u) << falhas[0];
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 25"), "0");

    // A key that would name a file outside the chosen folder writes nothing there.
    Executa("DELETE FROM KORVA_FIS.MDE_CONSULTARETORNO");
    Documento(5, "../fora", "NFE", "AUTORIZADA", "S", "S");
    Executa("UPDATE KORVA_FIS.MDE_XMLNFE SET CHAVE = '../fora' WHERE CHAVE = '" + kChaveNFe + "'");
    Localiza();
    ui::Application->UserClick(registro->b_SelecionarTodos);
    const fs::path escolhida = pasta / "escolhida";
    fs::create_directories(escolhida);
    runner->AnswerFile("", {escolhida.string()});
    ui::Application->UserClick(registro->btnArquivoRTM);
    ASSERT_EQ(falhas.size(), 2u);
    EXPECT_EQ(falhas[1].rfind(" Falha ao obter a DANFE/DACTE da NFe/CTe!\r", 0), 0u) << falhas[1];
    EXPECT_FALSE(fs::exists(pasta / "fora-NFE.pdf"));
    EXPECT_TRUE(fs::is_empty(escolhida));
}

TEST_F(ComandosFila, TheXmlExportWritesTheMarkedInvoicesXmlUnderTheBasePathOncePerCnpjAndMonth) {
    NotaTeste comXml = Nota(9401, 901);
    comXml.entrada = "20/11/2026";
    comXml.chave = kChaveNFe;
    NovaNota(comXml);
    NotaTeste semXml = Nota(9402, 902);
    semXml.entrada = "20/11/2026";
    semXml.chave = kChaveNFe2;
    NovaNota(semXml);
    const std::string xml = NFe();
    Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA, ARQUIVO_XML)"
            " VALUES (1, :chave, 1, 'NFE', :xml)",
            {{"chave", rtl::Variant(kChaveNFe)}, {"xml", rtl::Variant(xml)}});
    const fs::path base = pasta / "base";
    Executa("DELETE FROM KORVA_FIS.PARAMETRO_LIVROS");
    Executa("INSERT INTO KORVA_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, CAMINHO_BASE) VALUES (1, :base)",
            {{"base", rtl::Variant(base.string())}});
    const fs::path esperado = base / kCnpjEmpresa / "2026-11" / ("NF" + kChaveNFe + ".xml");

    int vezes = 0;
    runner->OnForm(
        "TF_Nota_Entrada_ExportarXml",
        [&](ui::Form& f) {
            ++vezes;
            EXPECT_EQ(f.Caption(), "Exportar XML");
            auto* view = f.Find<ui::GridBandedTableView>("view_NotasEntrada");
            ASSERT_NE(view, nullptr);
            // Only the invoice with a stored XML, in the period of the server's date.
            ASSERT_EQ(view->ViewRowCount(), 1);
            EXPECT_EQ(view->DisplayText(view->ViewRows()[0].Record, view->ColumnByFieldName("NOTA_ENTRADA")), "901");
            EXPECT_EQ(f.Find<ui::DateEdit>("DataInicialEd")->Date(), Hoje());
            EXPECT_EQ(f.Find<ui::Label>("lbCaminho")->Caption(), base.string());
            EXPECT_EQ(f.Find<ui::Label>("lbLegendaAbertas")->Font.Color(), registro->CkbAbertas->Font.Color());
            // Nothing marked: the first message, whatever the path.
            ui::Application->UserClick(f.Find<ui::Control>("B_Grava"));
            ui::Application->UserAct(view->Site, [&] { view->ToggleCheck(0, view->ColumnByFieldName("CHECK")); });
            runner->Answer("Deseja exportar o arquivo XML das Notas selecionadas?", ui::mrYes);
            ui::Application->UserClick(f.Find<ui::Control>("B_Grava"));
            EXPECT_EQ(view->Value(view->ViewRows()[0].Record, view->ColumnByFieldName("CHECK")).AsInteger(), 0);
            ui::Application->UserClick(f.Find<ui::Control>("B_Sair"));
        },
        2);
    for (int vez = 0; vez < 2; ++vez) {
        runner->ClearRecord();
        ui::Application->UserClick(registro->btnExportarXML);
        ASSERT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_EQ(runner->MessageTexts(),
                  (std::vector<std::string>{"Não há notas fiscais selecionadas.",
                                            "Deseja exportar o arquivo XML das Notas selecionadas?",
                                            "Arquivos exportados com sucesso no caminho \"" + base.string() + "\"!"}));
        // The second time the file exists and is left as it is.
        EXPECT_EQ(rtl::ReadFileBytes(esperado.string()), vez == 0 ? xml : "editado");
        std::ofstream(esperado, std::ios::binary) << "editado";
    }
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(ui::Application->FindForm("F_Nota_Entrada_ExportarXml"), nullptr);
}

}  // namespace
}  // namespace comandos_teste

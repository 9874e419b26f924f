-- Schema KORVA: the frame's settings, session, audit and scratch tables.
-- Tables in name order, then views, then sequences.

-- Stored message templates of the notification processes (subject and
-- message with their <VARIABLE> tags).
CREATE TABLE KORVA.AUTO_TEXTO (
  ID_AUTO_TEXTO            NUMBER(10) NOT NULL,
  ASSUNTO                  VARCHAR2(200),
  ID_PROCESSO_NOTIFICACAO  NUMBER(10),
  MENSAGEM                 VARCHAR2(4000),
  CONSTRAINT PK_AUTO_TEXTO PRIMARY KEY (ID_AUTO_TEXTO)
);

CREATE GLOBAL TEMPORARY TABLE KORVA.CLAUSULA_IN (
  CHAVE     NUMBER(10) NOT NULL,
  NUMERO    NUMBER,
  DATA      DATE,
  CARACTER  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

-- The calls of the server procedures whose work this stand-in does not
-- model, one row per call (written in the caller's transaction).
CREATE TABLE KORVA.CHAMADA_PROCEDIMENTO (
  PROCEDIMENTO  VARCHAR2(100) NOT NULL,
  ARGUMENTO     NUMBER(12),
  DATA_CHAMADA  DATE
);

CREATE TABLE KORVA.CONFIG_KORVA (
  ATIVA_LOG_AUDITORIA          NUMBER(1) DEFAULT 1,
  -- the employees' function that works as a driver (an MDF-e's further driver)
  CODIGO_FUNCAO_MOTORISTA      NUMBER(9),
  CALCULO_FATURAMENTO          VARCHAR2(20),
  CODIGO_PAIS_EMPRESA          NUMBER(4),
  CODIGO_POSTO_FISCAL          VARCHAR2(20),  -- tax post printed on the numbered invoice forms
  INICIO_IMPOSTO_ENTRADA_AUTO  DATE,
  INICIO_REFORMA_TRIBUTARIA    DATE,
  MOEDA_NACIONAL               NUMBER(4),
  ATIVA_NOTA_ENTRADA_UNIFICADA  NUMBER(1),
  DATA_SISTEMA_CUSTO_NE         DATE,
  DOCUMENTO_NOTA_ENTRADA        NUMBER(1),
  GERAR_ITEM_ENTRADA            NUMBER(1),
  INICIO_NOVA_DEV_FINANCEIRA    DATE,
  -- start of the sales and of the purchase settlement processes
  INICIO_FECHAMENTO_COMISSAO      DATE,
  INI_FECHAMENTO_COMISSAO_COMPRA  DATE,
  INICIO_VIGOR_REF_TRIBUTARIA   DATE,
  PLANO_CONTAS_UNIFICADO        NUMBER(1),
  UTILIZA_OBJETO_CUSTO_ENTRADA  NUMBER(1),
  VISUALIZA_NUMERO_COMPLEMENTO  NUMBER(1),
  APROVACAO_PAGAMENTO             NUMBER(1) DEFAULT 0,
  VALIDA_SITUACAO_NE_FECHAMENTO   NUMBER(1) DEFAULT 0,
  VERSAO_CONTROLE_ESTOQUE         NUMBER(1) DEFAULT 1,
  INSERE_TITULO_AUTOMATICO_NF   NUMBER(1),
  -- 1: purchases by product grid: a stored item keeps its material
  COMPRA_GRADE                  NUMBER(1),
  UTILIZA_FECHAMENTO_FIN_FRETE  NUMBER(1),
  -- payables
  MOEDA_ESTRANGEIRA1         NUMBER(4),
  -- the payment history: foreign settled sums by the settings currencies (0) or by the settlements
  CONTA_MOEDA_INTERNACIONAL  NUMBER(1) DEFAULT 0,
  MOEDA_ESTRANGEIRA2         NUMBER(4),
  RECIBO_TITULO_PAGAR        NUMBER(1),
  -- the payment receipt layout of the payables list
  IMPRIME_RECIBO_PAGAR       VARCHAR2(20),
  UTILIZA_ACADEMICO          NUMBER(1),
  UTILIZA_REPLICACAO_DADOS   NUMBER(1),
  -- the payable detail: edit masks of a payee document and whether it is checked
  MASCARA_CNPJ               VARCHAR2(30),
  MASCARA_CPF                VARCHAR2(30),
  VALIDAR_CNPJ_CPF           NUMBER(1) DEFAULT 0,
  -- from this date the orders an invoice delivers are written off when it closes
  INICIO_BAIXA_OC_FECHAMENTO  DATE,
  -- the daily interest (METODO_C: a percentage) and the fine (METODO_A:
  -- a percentage) of the slips, and the duplicate print (PADRAO: the
  -- built-in duplicate of the bank-slip screen)
  CALCULO_MORA                 VARCHAR2(20),
  CALCULO_MULTA                VARCHAR2(20),
  IMPRIME_DUPLICATA            VARCHAR2(20),
  -- the library's own exports that print an incoming invoice, a sanitary
  -- certificate and a transit guide (names looked up exactly, trimmed)
  IMPRIME_NOTA_ENTRADA          VARCHAR2(60),
  IMPRIME_CERTIFICADO_INSPECAO  VARCHAR2(60),
  IMPRIME_GUIA_TRANSITO         VARCHAR2(60),
  -- the plant numbers the certificate closing blocks print after "S.I.F."
  SIF_CERTIFICADO_TULBANE       VARCHAR2(10),
  SIF_CERTIFICADO_DRAVENNA      VARCHAR2(10),
  SIF_CERTIFICADO_CASTREVI      VARCHAR2(10),
  -- 1 when the company recovers IPI: its NF-e import file carries the IPI records
  RECUPERA_IPI                NUMBER(1) DEFAULT 0,
  -- the program (with its arguments; {arquivo} and {pasta} stand for the
  -- merged document and its folder) that turns a merged word-processor
  -- document into a PDF before it goes to a print queue that cannot take
  -- the document itself; empty: the document goes to the queue as it is
  CONVERSOR_IMPRESSAO_DOCUMENTO  VARCHAR2(400)
);

-- Document groups: the folders of document models a group sees, and the
-- database users of each group.
CREATE TABLE KORVA.GRUPO_DOCUMENTO_PASTA (
  ID_GRUPO_DOCUMENTO_PASTA  NUMBER(10) NOT NULL,
  ID_GRUPO_DOCUMENTO        NUMBER(10) NOT NULL,
  DESCRICAO                 VARCHAR2(100),
  CONSTRAINT PK_GRUPO_DOCUMENTO_PASTA PRIMARY KEY (ID_GRUPO_DOCUMENTO_PASTA)
);

CREATE TABLE KORVA.GRUPO_DOCUMENTO_USUARIO (
  ID_GRUPO_DOCUMENTO  NUMBER(10) NOT NULL,
  USUARIO             VARCHAR2(30) NOT NULL,
  CONSTRAINT PK_GRUPO_DOCUMENTO_USUARIO PRIMARY KEY (ID_GRUPO_DOCUMENTO, USUARIO)
);

-- The host's hand-over rows ("*BDE*" names): private to the session, so
-- the connection secrets they carry are never written to the store.
CREATE GLOBAL TEMPORARY TABLE KORVA.KORVA_SESSION (
  NAME     VARCHAR2(100) NOT NULL,
  N_VALUE  NUMBER,
  C_VALUE  VARCHAR2(4000)
) ON COMMIT PRESERVE ROWS;

CREATE TABLE KORVA.LOG_KORVA (
  USUARIO     VARCHAR2(30),
  DATA        DATE,
  FORM        VARCHAR2(100),
  ACTION      VARCHAR2(100),
  OBSERVACAO  VARCHAR2(4000)
);

-- Readable texts of server errors, by Oracle code (korva.pkg_erro).
CREATE TABLE KORVA.MENSAGEM_ERRO (
  CODIGO_ERRO  NUMBER(6) NOT NULL,
  MENSAGEM     VARCHAR2(400) NOT NULL,
  CONSTRAINT PK_MENSAGEM_ERRO PRIMARY KEY (CODIGO_ERRO)
);

-- Document models: a report template (TIPO "R") or a word-processor file
-- with "<<FIELD>>" placeholders, the SQL queries that feed it and the
-- parameters the user fills in before output.
CREATE TABLE KORVA.MODELO_DOCUMENTO (
  ID_MODELO_DOCUMENTO       NUMBER(10) NOT NULL,
  DESCRICAO                 VARCHAR2(100),
  TIPO                      VARCHAR2(1),
  NOME_ARQUIVO              VARCHAR2(200),
  MODELO                    BLOB,
  ID_GRUPO_DOCUMENTO_PASTA  NUMBER(10),
  CONSTRAINT PK_MODELO_DOCUMENTO PRIMARY KEY (ID_MODELO_DOCUMENTO)
);

-- PARAMETRO_INTERNO non-zero: no control on the screen and no default.
CREATE TABLE KORVA.MODELO_DOCUMENTO_PARAMETRO (
  ID_MODELO_DOCUMENTO        NUMBER(10) NOT NULL,
  NOME                       VARCHAR2(30) NOT NULL,
  LABEL                      VARCHAR2(100),
  TIPO                       VARCHAR2(30),
  VALOR_DEFAULT              VARCHAR2(400),
  TAMANHO                    NUMBER(5),
  ORDEM                      NUMBER(5),
  PESQUISA_DESCRICAO         NUMBER(1),
  ID_MODELO_DOCUMENTO_QUERY  NUMBER(10),
  PARAMETRO_INTERNO          NUMBER(1),
  CONSTRAINT PK_MODELO_DOCUMENTO_PARAMETRO PRIMARY KEY (ID_MODELO_DOCUMENTO, NOME)
);

-- PESQUISA 1: the search query of a parameter, never a data source;
-- ID_QUERY_MASTER 0 or null: a master-level query.
CREATE TABLE KORVA.MODELO_DOCUMENTO_QUERY (
  ID_MODELO_DOCUMENTO_QUERY  NUMBER(10) NOT NULL,
  ID_MODELO_DOCUMENTO        NUMBER(10) NOT NULL,
  NOME                       VARCHAR2(30) NOT NULL,
  COMANDO_SQL                VARCHAR2(4000),
  PESQUISA                   NUMBER(1),
  ID_QUERY_MASTER            NUMBER(10),
  CONSTRAINT PK_MODELO_DOCUMENTO_QUERY PRIMARY KEY (ID_MODELO_DOCUMENTO_QUERY)
);

-- The e-mail queue: rows written with ENVIADO 0 for the outside mail sender,
-- which alone changes them afterwards.
CREATE TABLE KORVA.NOTIFICACAO (
  ID_NOTIFICACAO           NUMBER(12) NOT NULL,
  ASSUNTO                  VARCHAR2(500),
  CHAVE                    VARCHAR2(100),
  CODIGO_EMPRESA           NUMBER(4),
  DATA_CRIACAO             DATE,
  DESTINATARIO             VARCHAR2(4000),
  ENVIADO                  NUMBER(1) DEFAULT 0,
  ID_PROCESSO_NOTIFICACAO  NUMBER(10),
  MENSAGEM                 CLOB,
  REMETENTE                VARCHAR2(200),
  TABELA                   VARCHAR2(100),
  TIPO                     CHAR(1),
  USUARIO_CRIACAO          VARCHAR2(30),
  CONSTRAINT PK_NOTIFICACAO PRIMARY KEY (ID_NOTIFICACAO)
);

-- The files of a queued e-mail.
CREATE TABLE KORVA.NOTIFICACAO_ANEXO (
  ID_NOTIFICACAO_ANEXO  NUMBER(12) NOT NULL,
  ANEXO                 BLOB,
  ID_NOTIFICACAO        NUMBER(12) NOT NULL,
  NOME_ARQUIVO          VARCHAR2(255) NOT NULL,
  CONSTRAINT PK_NOTIFICACAO_ANEXO PRIMARY KEY (ID_NOTIFICACAO_ANEXO)
);

-- The store's password-protected roles, as the server's own role list: the
-- password a "SET ROLE ... IDENTIFIED BY" must give (a salted hash, never the
-- password). Roles without a row need none (server/logon.h).
CREATE TABLE KORVA.PAPEL_BANCO (
  PAPEL       VARCHAR2(30) NOT NULL,
  SAL         VARCHAR2(64) NOT NULL,
  SENHA_HASH  VARCHAR2(128) NOT NULL,
  CONSTRAINT PK_PAPEL_BANCO PRIMARY KEY (PAPEL)
);

CREATE TABLE KORVA.PARAMETERS (
  NAME   VARCHAR2(100) NOT NULL,
  VALUE  VARCHAR2(4000)
);

-- The company's other units and the database link that reaches each one's
-- own database (a slaughterhouse whose carcasses are deboned here).
CREATE TABLE KORVA.UNIDADE (
  ID_UNIDADE      NUMBER(10) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  DESCRICAO       VARCHAR2(100),
  DBLINK          VARCHAR2(128),
  CONSTRAINT PK_UNIDADE PRIMARY KEY (ID_UNIDADE)
);

-- Rights of a user in a program (korva.pkg_korva.get_NO_INSERT ...).
CREATE TABLE KORVA.PERMISSAO_PROGRAMA (
  USERNAME   VARCHAR2(30) NOT NULL,
  PROGRAMA   VARCHAR2(100) NOT NULL,
  NO_INSERT  NUMBER(1) DEFAULT 0,
  NO_UPDATE  NUMBER(1) DEFAULT 0,
  NO_DELETE  NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_PERMISSAO_PROGRAMA PRIMARY KEY (USERNAME, PROGRAMA)
);

-- Notification processes (1 financial, 2 purchasing, ...) with the address
-- their e-mails are sent from.
CREATE TABLE KORVA.PROCESSO_NOTIFICACAO (
  ID_PROCESSO_NOTIFICACAO  NUMBER(10) NOT NULL,
  DESCRICAO                VARCHAR2(100),
  REMETENTE_DEFAULT        VARCHAR2(200),
  CONSTRAINT PK_PROCESSO_NOTIFICACAO PRIMARY KEY (ID_PROCESSO_NOTIFICACAO)
);

-- The store's database accounts, as the server's own user list: who may log
-- on with which password (a salted hash, never the password). Logons that
-- present a password are checked against it (server/logon.h).
CREATE TABLE KORVA.USUARIO_BANCO (
  USERNAME    VARCHAR2(30) NOT NULL,
  SAL         VARCHAR2(64) NOT NULL,
  SENHA_HASH  VARCHAR2(128) NOT NULL,
  BLOQUEADO   NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_USUARIO_BANCO PRIMARY KEY (USERNAME)
);

-- Companies each database user may work with (KORVA.PERMISSAO_EMPRESA).
CREATE TABLE KORVA.USUARIO_EMPRESA (
  USERNAME        VARCHAR2(30) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  CONSTRAINT PK_USUARIO_EMPRESA PRIMARY KEY (USERNAME, CODIGO_EMPRESA)
);

-- The server's dictionary view of its users, over the store's accounts.
CREATE OR REPLACE VIEW ALL_USERS AS
  SELECT U.USERNAME, 0 USER_ID FROM KORVA.USUARIO_BANCO U;

-- Each user entity's preferences: whether the e-document screens print
-- through the manager and on which of its printers.
CREATE TABLE KORVA.USUARIO_PREFERENCIAS (
  ID_USUARIO_PREFERENCIAS  NUMBER(12) NOT NULL,
  ID_ENTIDADE              NUMBER(12),
  UTILIZA_IMPRESSAO_EDOC   NUMBER(1) DEFAULT 0,
  IMPRESSORA               VARCHAR2(255),
  CONSTRAINT PK_USUARIO_PREFERENCIAS PRIMARY KEY (ID_USUARIO_PREFERENCIAS)
);

CREATE OR REPLACE VIEW KORVA.EMPRESAS_PERMITIDAS AS
  SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL
    FROM KORVA_FIS.EMPRESA E
   WHERE KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1;

CREATE SEQUENCE KORVA.SQ_NOTIFICACAO START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA.SQ_NOTIFICACAO_ANEXO START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA.SQ_USUARIO_PREFERENCIAS START WITH 1 INCREMENT BY 1 NOCACHE;

INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
  SELECT 1, 'Registro duplicado: já existe um registro com esta chave.' FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1);
INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
  SELECT 54, 'O registro está sendo alterado por outro usuário. Tente novamente.' FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 54);
INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
  SELECT 1400, 'Campo obrigatório não informado.' FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1400);
INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
  SELECT 1403, 'Registro não encontrado.' FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 1403);
INSERT INTO KORVA.MENSAGEM_ERRO (CODIGO_ERRO, MENSAGEM)
  SELECT 2292, 'O registro não pode ser excluído: existem registros que dependem dele.' FROM DUAL
   WHERE NOT EXISTS (SELECT 1 FROM KORVA.MENSAGEM_ERRO WHERE CODIGO_ERRO = 2292);

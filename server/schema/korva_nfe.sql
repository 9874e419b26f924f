-- Schema KORVA_NFE: electronic fiscal documents. Tables in name order.

-- Emission forms of the electronic documents and their descriptions.
CREATE TABLE KORVA_NFE.FORMA_EMISSAO (
  FORMA_EMISSAO  NUMBER(1) NOT NULL,
  DESCRICAO      VARCHAR2(60),
  CONSTRAINT PK_FORMA_EMISSAO PRIMARY KEY (FORMA_EMISSAO)
);

-- Recipient-manifestation events sent for an access key, the last one highest.
CREATE TABLE KORVA_NFE.HISTORICO_MANIFESTO (
  ID_HISTORICO_MANIFESTO  NUMBER(12) NOT NULL,
  CHAVE_ACESSO            VARCHAR2(44),
  DATA_EVENTO             DATE,
  EVENTO                  VARCHAR2(2),
  JUSTIFICATIVA           VARCHAR2(255),
  USUARIO                 VARCHAR2(30),
  WEBSERVICE_RETORNO      CLOB,
  CONSTRAINT PK_HISTORICO_MANIFESTO PRIMARY KEY (ID_HISTORICO_MANIFESTO)
);

-- Electronic documents of the e-document manager; EMITENTE 0 for the ones
-- the company received.
CREATE TABLE KORVA_NFE.NOTA_FISCAL (
  ID_NOTA_FISCAL   NUMBER(12) NOT NULL,
  CHAVE_ACESSO     VARCHAR2(44),
  CODIGO_EMPRESA   NUMBER(4),
  DATA_CRIACAO     DATE,
  EMITENTE         NUMBER(1) DEFAULT 0,
  FORMA_EMISSAO    NUMBER(1),
  SITUACAO         CHAR(1),
  USUARIO_CRIACAO  VARCHAR2(30),
  CONSTRAINT PK_NOTA_FISCAL PRIMARY KEY (ID_NOTA_FISCAL)
);

-- E-document parameters of each company. SENHA_CERTIFICADO and XML_SENHA
-- are kept as typed: opening the certificate and the manager's API need
-- the passwords themselves, and the table is the deployment's, filled
-- outside this library. The library reads them only into memory it wipes
-- and never logs or shows them; the server's grants must keep the table
-- to the application's role.
CREATE TABLE KORVA_NFE.PARAMETROS (
  CODIGO_EMPRESA              NUMBER(4) NOT NULL,
  ARQUIVO_LOGO                VARCHAR2(255),
  ARQUIVO_RTM                 VARCHAR2(255),
  ARQUIVO_SERVIDORES_HOM      VARCHAR2(255),
  ARQUIVO_SERVIDORES_PROD     VARCHAR2(255),
  CAMINHO_CERTIFICADO         VARCHAR2(255),
  DIRETORIO_ESQUEMAS          VARCHAR2(255),
  DIRETORIO_LOG               VARCHAR2(255),
  DIRETORIO_TEMPLATES         VARCHAR2(255),
  DIRETORIO_XML_DEST          VARCHAR2(255),
  EDOC_DELIMITADOR            VARCHAR2(5),
  EDOC_MOTIVOS_CONTINGENCIA   VARCHAR2(255),
  EDOC_SERIE_SCAN             NUMBER(3),
  IDENTIFICACAO_AMBIENTE_NFE  NUMBER(1),
  MENSAGEIRO                  VARCHAR2(255),
  SENHA_CERTIFICADO           VARCHAR2(100),
  TIPO_CERTIFICADO            VARCHAR2(10),
  XML_GRUPO                   VARCHAR2(60),
  XML_HOST                    VARCHAR2(255),
  XML_PORTA                   NUMBER(6),
  XML_SENHA                   VARCHAR2(100),
  XML_USUARIO                 VARCHAR2(60),
  CONSTRAINT PK_PARAMETROS_NFE PRIMARY KEY (CODIGO_EMPRESA)
);

-- Texts of the situations: of an incoming invoice (TIPO 'NE') and of an
-- electronic document (TIPO 'NF').
CREATE TABLE KORVA_NFE.SITUACAO_DOCUMENTO (
  TIPO       VARCHAR2(2) NOT NULL,
  SITUACAO   VARCHAR2(2) NOT NULL,
  DESCRICAO  VARCHAR2(60),
  CONSTRAINT PK_SITUACAO_DOCUMENTO PRIMARY KEY (TIPO, SITUACAO)
);

-- The situation boxes of the screens: the letter a screen asks by, the
-- caption in its place and the font colour (a colour name or a number).
CREATE TABLE KORVA_NFE.SITUACAO_TELA (
  SITUACAO   VARCHAR2(2) NOT NULL,
  DESCRICAO  VARCHAR2(60),
  COR_LABEL  VARCHAR2(30),
  CONSTRAINT PK_SITUACAO_TELA PRIMARY KEY (SITUACAO)
);

INSERT INTO KORVA_NFE.FORMA_EMISSAO (FORMA_EMISSAO, DESCRICAO)
  SELECT * FROM (SELECT 1, 'Normal' FROM DUAL UNION ALL SELECT 2, 'Contingência FS' FROM DUAL
                 UNION ALL SELECT 3, 'Contingência SCAN' FROM DUAL UNION ALL SELECT 4, 'Contingência DPEC' FROM DUAL
                 UNION ALL SELECT 5, 'Contingência FS-DA' FROM DUAL UNION ALL SELECT 6, 'Contingência SVC-AN' FROM DUAL
                 UNION ALL SELECT 7, 'Contingência SVC-RS' FROM DUAL UNION ALL SELECT 9, 'Contingência off-line' FROM DUAL)
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_NFE.FORMA_EMISSAO);
INSERT INTO KORVA_NFE.SITUACAO_DOCUMENTO (TIPO, SITUACAO, DESCRICAO)
  SELECT * FROM (SELECT 'NE', 'A', 'ABERTA' FROM DUAL UNION ALL SELECT 'NE', 'V', 'ADVERTÊNCIAS' FROM DUAL
                 UNION ALL SELECT 'NE', 'D', 'DIVERGÊNCIAS' FROM DUAL UNION ALL SELECT 'NE', 'C', 'CANCELADA' FROM DUAL
                 UNION ALL SELECT 'NE', 'R', 'DENEGADA' FROM DUAL UNION ALL SELECT 'NE', 'O', 'AG. ANÁLISE' FROM DUAL
                 UNION ALL SELECT 'NE', 'L', 'ANALISADO' FROM DUAL UNION ALL SELECT 'NE', 'F', 'FECHADA' FROM DUAL
                 UNION ALL SELECT 'NF', 'D', 'DIGITAÇÃO' FROM DUAL UNION ALL SELECT 'NF', 'V', 'VALIDADA' FROM DUAL
                 UNION ALL SELECT 'NF', 'S', 'ASSINADA' FROM DUAL UNION ALL SELECT 'NF', 'E', 'ENVIADA' FROM DUAL
                 UNION ALL SELECT 'NF', 'A', 'AUTORIZADA' FROM DUAL UNION ALL SELECT 'NF', 'C', 'CANCELADA' FROM DUAL
                 UNION ALL SELECT 'NF', 'R', 'DENEGADA' FROM DUAL UNION ALL SELECT 'NF', 'J', 'REJEITADA' FROM DUAL
                 UNION ALL SELECT 'NF', 'I', 'INUTILIZADA' FROM DUAL UNION ALL SELECT 'NF', 'P', 'PROCESSANDO' FROM DUAL)
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_NFE.SITUACAO_DOCUMENTO);
INSERT INTO KORVA_NFE.SITUACAO_TELA (SITUACAO, DESCRICAO, COR_LABEL)
  SELECT * FROM (SELECT 'D', '* Abertas', 'clBlue' FROM DUAL UNION ALL SELECT 'V', '* Advertências', 'clOlive' FROM DUAL
                 UNION ALL SELECT 'I', '* Divergentes', 'clRed' FROM DUAL UNION ALL SELECT 'C', '* Canceladas', 'clGray' FROM DUAL
                 UNION ALL SELECT 'R', '* Denegadas', 'clPurple' FROM DUAL
                 UNION ALL SELECT 'F', '* Fechadas', 'clWindowText' FROM DUAL
                 UNION ALL SELECT 'O', '* Ag. Análise', 'clTeal' FROM DUAL UNION ALL SELECT 'L', '* Analisado', 'clGreen' FROM DUAL)
   WHERE NOT EXISTS (SELECT 1 FROM KORVA_NFE.SITUACAO_TELA);

-- Keys of the recipient events' history rows (above the demo rows' fixed keys).
CREATE SEQUENCE KORVA_NFE.SEQ_HISTORICO_MANIFESTO START WITH 100000 INCREMENT BY 1 NOCACHE;

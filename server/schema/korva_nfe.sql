-- Schema KORVA_NFE: electronic fiscal documents. Tables in name order.

-- E-document parameters of each company. SENHA_CERTIFICADO and XML_SENHA
-- are kept as typed: opening the certificate and the manager's API need
-- the passwords themselves, and the table is the deployment's, filled
-- outside this library. The library reads them only into memory it wipes
-- and never logs or shows them; the server's grants must keep the table
-- to the application's role.
CREATE TABLE KORVA_NFE.PARAMETROS (
  CODIGO_EMPRESA              NUMBER(4) NOT NULL,
  ARQUIVO_LOGO                VARCHAR2(255),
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

-- Schema KORVA_FRO: fleet. Tables in name order.

-- The descriptions of the fleet's equipment (model and body).
CREATE TABLE KORVA_FRO.DESCRICAO_EQUIPAMENTO (
  CODIGO_DESCRICAO_EQUIPAMENTO  NUMBER(10) NOT NULL,
  DESCRICAO                     VARCHAR2(200),
  CONSTRAINT PK_DESCRICAO_EQUIPAMENTO PRIMARY KEY (CODIGO_DESCRICAO_EQUIPAMENTO)
);

-- Vehicles and machines of the fleet, each an asset, with its last odometer reading.
CREATE TABLE KORVA_FRO.EQUIPAMENTO (
  CODIGO_EQUIPAMENTO         NUMBER(10) NOT NULL,
  ID_BEM                     NUMBER(12),
  NUMERO_PLACA               VARCHAR2(8),
  ATIVO_INATIVO              CHAR(1),
  CODIGO_OBJETO_CUSTO        NUMBER(10),
  ULTIMO_ODOMETRO_HORIMETRO  NUMBER(12),
  -- the plate's state, the wheel type ('00' trailer, '01' truck, '02'
  -- toco, '03' tractor, '04' cargo utility, '05' passenger utility), the
  -- description row and the vehicle's code at Trafegus
  UF_PLACA                   CHAR(2),
  TIPO_RODADO                VARCHAR2(2),
  CODIGO_DESCRICAO_EQUIPAMENTO  NUMBER(10),
  ID_INTEGRACAO_TRAFEGUS     NUMBER(12),
  -- ApisulLog: the tracker's number, its maker's and communication kind's
  -- codes at the service, and the fleet type (KORVA_FRO.TIPO_FROTA)
  RASTREADOR                 VARCHAR2(30),
  ID_FABRICANTE              NUMBER(10),
  ID_TIPO_COMUNICACAO        NUMBER(3),
  CODIGO_TIPO                NUMBER(6),
  -- Ravex: the vehicle's fleet type and owner, its tare and its id at Ravex
  CODIGO_TIPO_FROTA          NUMBER(10),
  CODIGO_PROPRIETARIO        NUMBER(10),
  TARA_KG                    NUMBER(12,3),
  ID_INTEGRACAO_RAVEX        VARCHAR2(40),
  -- the fuel the vehicle takes (a material)
  CODIGO_MATERIAL            NUMBER(10),
  CONSTRAINT PK_EQUIPAMENTO PRIMARY KEY (CODIGO_EQUIPAMENTO)
);

-- The vehicles as the trip services read them: the asset number of the
-- vehicle (its asset's code, else its own code).
CREATE OR REPLACE VIEW KORVA_FRO.V_EQUIPAMENTO AS
SELECT E.CODIGO_EQUIPAMENTO, E.NUMERO_PLACA, E.ATIVO_INATIVO, E.TIPO_RODADO, E.TARA_KG, E.CODIGO_TIPO_FROTA,
       E.CODIGO_PROPRIETARIO, E.ID_INTEGRACAO_RAVEX, NVL(B.CODIGO_BEM, E.CODIGO_EQUIPAMENTO) FROTA
  FROM KORVA_FRO.EQUIPAMENTO E
  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = E.ID_BEM;

-- Work orders of the fleet, one equipment each, open while DATA_ENCERRAMENTO is empty.
CREATE TABLE KORVA_FRO.ORDEM_SERVICO (
  SEQUENCIAL_ORDEM_SERVICO  NUMBER(12) NOT NULL,
  CODIGO_EQUIPAMENTO        NUMBER(10),
  DATA_ABERTURA             DATE,
  DATA_ENCERRAMENTO         DATE,
  CONSTRAINT PK_ORDEM_SERVICO_FRO PRIMARY KEY (SEQUENCIAL_ORDEM_SERVICO)
);

-- The material group and family of each company's fuels.
CREATE TABLE KORVA_FRO.PARAMETRO_EMPRESA (
  CODIGO_EMPRESA              NUMBER(4) NOT NULL,
  CODIGO_FAMILIA_COMBUSTIVEL  NUMBER(10),
  CODIGO_GRUPO_COMBUSTIVEL    NUMBER(10),
  CONSTRAINT PK_FRO_PARAMETRO_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);

-- The owners of the fleet's vehicles (the carriers Ravex knows by id).
CREATE TABLE KORVA_FRO.PROPRIETARIO (
  CODIGO_PROPRIETARIO  NUMBER(10) NOT NULL,
  DESCRICAO            VARCHAR2(100),
  CNPJ_CPF             VARCHAR2(18),
  ID_INTEGRACAO_RAVEX  VARCHAR2(40),
  CONSTRAINT PK_PROPRIETARIO PRIMARY KEY (CODIGO_PROPRIETARIO)
);

-- Fleet types with their capacities; the description is the vehicle type
-- sent to ApisulLog, and Ravex knows each as a vehicle type.
CREATE TABLE KORVA_FRO.TIPO_FROTA (
  CODIGO_TIPO          NUMBER(10) NOT NULL,
  DESCRICAO            VARCHAR2(60),
  CAPACIDADE_KG        NUMBER(12,3),
  CAPACIDADE_M3        NUMBER(12,3),
  ID_INTEGRACAO_RAVEX  VARCHAR2(40),
  CONSTRAINT PK_TIPO_FROTA PRIMARY KEY (CODIGO_TIPO)
);

import { describe, expect, it } from 'vitest';
import {
  buildConfigExportDocument,
  parseConfigImportDocument,
} from '../../../../src/pages/main/transfer/export-document';

describe('buildConfigExportDocument', () => {
  it('writes the keys in order, compactly, with the records as they came', () => {
    const settings = { opacity: 0.82, globalRefreshIntervalSec: 180 };
    const stations = [{ name: 'a', id: 's1', cookie: 'c=1' }];
    const document = buildConfigExportDocument(settings, stations, [], {
      randomBytes: () => new Uint8Array(),
      now: () => new Date(Date.UTC(2026, 2, 1, 23, 30)),
    });
    expect(JSON.stringify(document)).toBe(
      '{"schemaVersion":1,"app":"Quorvella","exportedAt":"2026-03-01T23:30:00.000Z",' +
        '"warning":"该文件包含站点地址、账号、密码、Cookie、API Key 等敏感信息，请务必安全保存，勿随意分享。",' +
        '"settings":{"opacity":0.82,"globalRefreshIntervalSec":180},' +
        '"stations":[{"name":"a","id":"s1","cookie":"c=1"}],"localStationReviews":[]}',
    );
  });
});

describe('parseConfigImportDocument', () => {
  it('passes the lists and settings on as they are and ignores the header', () => {
    const input = parseConfigImportDocument(
      '{"schemaVersion":9,"app":"x","settings":{"opacity":0.3},"stations":[{"id":"s1"},7],"localStationReviews":[{"stationId":"s1"}]}',
    );
    expect(input).toEqual({
      settings: { opacity: 0.3 },
      stations: [{ id: 's1' }, 7],
      localStationReviews: [{ stationId: 's1' }],
    });
  });

  it.each([
    ['missing', '{"settings":{},"stations":[]}'],
    ['not a list', '{"settings":{},"stations":[],"localStationReviews":{"a":1}}'],
  ])('takes an empty review list when it is %s', (_, text) => {
    expect(parseConfigImportDocument(text).localStationReviews).toEqual([]);
  });

  const refused: [string, string, string][] = [
    ['not JSON', '{"settings":', '导入文件不是有效的 JSON。'],
    ['null', 'null', '导入文件格式不正确。'],
    ['a list', '[{"settings":{},"stations":[]}]', '导入文件格式不正确。'],
    ['a number', '1', '导入文件格式不正确。'],
    ['no settings', '{"stations":[]}', '导入文件缺少 settings。'],
    ['settings of null', '{"settings":null,"stations":[]}', '导入文件缺少 settings。'],
    ['settings as text', '{"settings":"x","stations":[]}', '导入文件缺少 settings。'],
    ['no stations', '{"settings":{}}', '导入文件缺少 stations。'],
    ['stations as an object', '{"settings":{},"stations":{"0":{}}}', '导入文件缺少 stations。'],
  ];
  it.each(refused)('refuses %s', (_, text, message) => {
    expect(() => parseConfigImportDocument(text)).toThrow(message);
  });
});

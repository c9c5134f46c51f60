import { describe, expect, it } from 'vitest'
import { PARSING_SOURCES, igdbShare, parsingSource, parsingSourcePath, recordStatus, sourceLink, sourceText, unknownSourceText } from './parsingSources'

describe('the sources', () => {
  it.each([
    ['hltb', 'HowLongToBeat'], ['stratege', 'Stratege'], ['psnprofiles', 'PSNProfiles'], ['trueachievements', 'TrueAchievements'],
  ])('%s is %s', (key, label) => {
    expect(parsingSource(key)?.label).toBe(label)
  })

  it.each(['HLTB', 'steam', ' hltb', 'hltb/', '', 'constructor', 'toString'])('%o is none of them', (key) => {
    expect(parsingSource(key)).toBeNull()
  })

  it('the unknown key\'s text lists the four in order', () => {
    expect(unknownSourceText('steam')).toBe('Неизвестный источник «steam». Поддерживаются: hltb, stratege, psnprofiles, trueachievements.')
  })

  it('a summary entry of another name leads to its own encoded segment', () => {
    expect(parsingSourcePath('hltb')).toBe('/user/admin/parsing/hltb')
    expect(parsingSourcePath('a/b c')).toBe('/user/admin/parsing/a%2Fb%20c')
    expect(parsingSourcePath('..')).toBeNull()
  })
})

describe('records', () => {
  it.each([
    [{ passed: true, error: true }, 'passed'],
    [{ passed: true }, 'passed'],
    [{ error: true }, 'error'],
    [{ passed: false, error: false }, 'pending'],
    [{}, 'pending'],
  ])('%o is %s', (record, status) => {
    expect(recordStatus(record)).toBe(status)
  })

  const link = PARSING_SOURCES[1]!.columns.find(c => c.link)!
  const plain = PARSING_SOURCES[1]!.columns[0]!
  it.each([
    [link, 'https://stratege.ru/games/1', 'https://stratege.ru/games/1', null],
    [link, 'HTTP://x.ru', 'HTTP://x.ru', null],
    [link, 'javascript:alert(1)', null, 'javascript:alert(1)'],
    [link, 'data:text/html,x', null, 'data:text/html,x'],
    [link, '//host/x', null, '//host/x'],
    [link, '', null, '—'],
    [link, null, null, '—'],
    [plain, 'https://x.ru', null, 'https://x.ru'],
    [plain, 0, null, '—'],
    [plain, false, null, '—'],
    [plain, 12.5, null, '12.5'],
    [plain, '<b>x</b>', null, '<b>x</b>'],
  ])('%#: %o', (column, value, href, text) => {
    expect(sourceLink(column, value)).toBe(href)
    if (href === null) expect(sourceText(value)).toBe(text)
  })
})

describe('igdbShare', () => {
  it.each([
    [0, 0, '0%'], [2, 3, '67%'], [1, 8, '13%'], [1, 200, '1%'], [1, 400, '0%'], [5, 0, '500%'], [null, undefined, '0%'],
  ])('%o of %o games is %s', (igdb, games, expected) => {
    expect(igdbShare(igdb, games)).toBe(expected)
  })
})

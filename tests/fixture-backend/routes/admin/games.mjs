// Game moderation: the `games/` list (rows for each of its marks), each game's
// achievements per platform and merged, and the writes, which keep what they
// get in the rows and records they serve, so a later read shows it.
// The list's rows are admin.rows['games/'] (tests may set their own with
// /__control/admin/rows); the achievements are admin.gameAchievements by game id.

const XSS = '<img src=x onerror=alert(1)>'

// Game 6's delete never goes through.
export const UNDELETABLE_GAME = 6

const stratege = (extra = {}) => ({
  passed: true,
  error: null,
  modified_title: '/games/doom-2016',
  completion_hours_description: 'Около 30 часов',
  difficulty_description: 'Средняя',
  missable_trophies_description: '',
  playthroughs_description: 'Одно прохождение',
  ...extra,
})

export function makeGames() {
  return [
    {
      id: 1,
      title: 'DOOM',
      image: 'https://images.example/doom.jpg',
      igdb_id: 7351,
      platforms: [
        { platform: 'Steam', game_id_on_platform: '620' },
        { platform: 'PlayStation', game_id_on_platform: 'CUSA 02085' },
        { platform: 'Xbox', game_id_on_platform: '9NBLGGH4R315' },
      ],
      cooperative: true,
      multiplatform: true,
      max_players: 4,
      has_finish_story_achievement: true,
      gameplay_info: [{
        passed: true, playthroughs: 1, playthrough_description: 'Пропускаемых нет', platinum_difficulty: 5,
        main_completion_hours: 12, main_extra_hours: 18, completionist_hours: 30,
      }],
      stratege_details: [stratege()],
      psnprofiles_details: [],
      hltb_details: { passed: true, error: 'x', hltb_title: 'DOOM (2016)' },
    },
    // Confirmed: no scrape marks at all, whatever is missing.
    { id: 2, title: 'Confirmed Game', image: '', igdb_id: 2, platforms: [], gameplay_info: [{ confirmed: true, passed: true }] },
    // Confirmed to have no finish achievement; no Stratege scrape yet.
    {
      id: 3,
      title: 'No Finish',
      image: '',
      igdb_id: 3,
      platforms: [{ platform: 'Steam', game_id_on_platform: '730' }],
      max_players: 0,
      has_finish_story_achievement: false,
      gameplay_info: [{ no_finish_achieve: true }],
      psnprofiles_details: [{ passed: false, error: 'timeout', guide_link: 'https://psnprofiles.example/guide/1' }],
      trueachieves_details: [{ passed: true, error: null, modified_title: '/games/no-finish' }],
    },
    // No play record, no picture, no IGDB link.
    { id: 4, title: 'Bare Game', image: '', igdb_id: null, has_finish_story_achievement: false, gameplay_info: [] },
    { id: 5, title: XSS, image: '', igdb_id: 5, gameplay_info: [] },
    { id: UNDELETABLE_GAME, title: 'Stuck Game', image: '', igdb_id: 6, gameplay_info: [] },
  ]
}

const icon = name => `/media/achievements/${name}.png`

function makeAchievements() {
  const combined = [
    {
      id: 77, icon: icon('77'), title: 'Рип и тир', title_en: 'Rip and Tear', description: 'Пройти игру', rarity_ps: 'GOLD',
      rarity_xbox: '12%', group: 'default', progress_max: 0,
      gameplay_achieves_info: [{ missable: true, difficuly_depends: true, finish_story: true, story: false }],
      game_platform_achievements: [{ platform_title: 'Steam', game_id_on_platform: 'ACH_RIP' }, { platform_title: 'Xbox', game_id_on_platform: '1001' }],
    },
    {
      id: 78, icon: 'http://cdn.example/78.png', title: 'Одиночка', title_en: '', description: 'Без помощи', rarity_ps: '',
      rarity_xbox: '', group: '', progress_max: 10, gameplay_achieves_info: [],
      game_platform_achievements: [{ platform_title: 'Xbox', game_id_on_platform: '1002' }],
    },
    {
      id: 79, icon: '', title: '', title_en: 'Collector', description: 'Собрать всё', group: 'Ancient Gods', progress_max: 50,
      gameplay_achieves_info: [{ collectable: true }],
      game_platform_achievements: [{ platform_title: 'Steam', game_id_on_platform: 'ACH_COLLECT' }],
    },
  ]
  const details = (id) => {
    const { game_platform_achievements: _platforms, id: _id, ...rest } = combined.find(c => c.id === id)
    return rest
  }
  const platform = [
    {
      platform_title: 'Steam', platform_info_id: 11, achievements: [
        { id: 501, achievement: 77, achievement_details: details(77) },
        { id: 502, achievement: 77, achievement_details: details(77) },
        { id: 503, achievement: 79, achievement_details: details(79) },
      ],
    },
    { platform_title: 'Xbox', platform_info_id: 12, achievements: [{ id: 601, achievement: 78, achievement_details: details(78) }] },
    { platform_title: 'PlayStation', platform_info_id: 13, achievements: [] },
  ]
  return {
    1: { platform, combined },
    // Per-platform entries but nothing merged yet.
    3: { platform: [{ platform_title: 'Steam', platform_info_id: 31, achievements: [{ id: 701, achievement: 90, achievement_details: { title: 'Первый', description: 'd' } }] }], combined: [] },
    5: {
      platform: [{ platform_title: 'Steam', platform_info_id: 51, achievements: [{ id: 801, achievement: 91, achievement_details: { title: XSS, description: XSS } }] }],
      combined: [{ id: 91, title: XSS, title_en: XSS, description: XSS, group: XSS, gameplay_achieves_info: [], game_platform_achievements: [] }],
    },
  }
}

const gameRows = admin => admin.rows['games/']?.rows ?? []
const findGame = (admin, id) => gameRows(admin).find(row => String(row.id) === String(id))
const notFound = [200, { success: false, error: 'Игра не найдена' }]

const achievementsOf = (admin, id) => admin.gameAchievements[String(id)] ?? { platform: [], combined: [] }

const TEXT_KEYS = ['title', 'title_en', 'description', 'rarity_ps', 'rarity_xbox', 'group', 'progress_max']

// The merged record and its platform entries take what the editor sent.
function editAchievement(admin, body) {
  for (const lists of Object.values(admin.gameAchievements)) {
    const targets = [
      ...lists.combined.filter(record => String(record.id) === String(body.achievement_id)),
      ...lists.platform.flatMap(group => group.achievements ?? [])
        .filter(entry => String(entry.achievement) === String(body.achievement_id))
        .map(entry => (entry.achievement_details ??= {})),
    ]
    for (const target of targets) {
      for (const key of TEXT_KEYS) target[key] = body[key] ?? (key === 'progress_max' ? null : '')
      const flags = Object.fromEntries(Object.entries(body).filter(([, value]) => typeof value === 'boolean'))
      target.gameplay_achieves_info = [flags]
    }
    if (targets.length) return true
  }
  return false
}

const firstRecord = (row, key) => {
  if (!Array.isArray(row[key]) || row[key].length === 0) row[key] = [{}]
  return row[key][0]
}
const gameplay = row => firstRecord(row, 'gameplay_info')

export const routes = {
  'POST game-achievements/': ({ admin, body }) => [200, achievementsOf(admin, body?.game_id).platform],
  'POST game-combined-achievements/': ({ admin, body }) => [200, achievementsOf(admin, body?.game_id).combined],
  'POST edit-achieve/': ({ admin, body }) => (editAchievement(admin, body ?? {})
    ? [200, { success: true }]
    : [400, { error: 'Достижение не найдено' }]),
  'POST igdb-check/': ({ body }) => (String(body?.igdbId) === '123'
    ? [200, {
        success: true,
        error: null,
        data: { image_path: 'https://images.igdb.example/cover/123.jpg', game_name: 'DOOM Eternal', onlinecoop: true, onlinecoopmax: 2 },
      }]
    : [200, { success: false, error: 'нет', data: null }]),
  'PATCH save-game/': ({ admin, body }) => {
    const row = findGame(admin, body?.game_id)
    if (!row) return notFound
    Object.assign(row, { igdb_id: body.igdb_id, title: body.title, max_players: body.max_players, cooperative: body.cooperative })
    return [200, { success: true, error: null, data: null }]
  },
  'POST edit-parse/': ({ admin, body }) => {
    const row = findGame(admin, body?.scrapGameId)
    if (!row) return notFound
    firstRecord(row, 'stratege_details').modified_title = body.scrapSTRA
    firstRecord(row, 'trueachieves_details').modified_title = body.scrapTRUA
    firstRecord(row, 'psnprofiles_details').guide_link = body.scrapPSNP
    row.hltb_details = { ...row.hltb_details, hltb_title: body.scrapHLTB }
    return [200, { success: true }]
  },
  'POST edit-info/': ({ admin, body }) => {
    const row = findGame(admin, body?.GameId)
    if (!row) return notFound
    Object.assign(gameplay(row), {
      completionist_hours: body.gameInfoCompletionist,
      playthroughs: body.gameInfoPlaythroughs,
      platinum_difficulty: body.gameInfoPlatinumDifficulty,
      main_completion_hours: body.gameInfoMainCompletionHours,
      main_extra_hours: body.gameInfoMainExtraHours,
      playthrough_description: body.gameInfoPlaythroughDescription,
    })
    return [200, { success: true }]
  },
  'POST confirm-game/': ({ admin, body }) => {
    const row = findGame(admin, body?.GameId)
    if (!row) return notFound
    gameplay(row).confirmed = true
    return [200, { success: true }]
  },
  'POST delete-game/': ({ admin, body }) => {
    const rows = gameRows(admin)
    const index = rows.findIndex(row => String(row.id) === String(body?.game_id))
    if (index < 0 || String(body.game_id) === String(UNDELETABLE_GAME)) return [200, { success: false }]
    rows.splice(index, 1)
    return [200, { success: true }]
  },
}

export function reset(admin) {
  admin.rows['games/'] = { rows: makeGames(), bare: false }
  admin.gameAchievements = makeAchievements()
}
